// SPDX-License-Identifier: GPL-3.0-or-later
#include "UgualeDiverso.h"

#include "RandomSource.h"

namespace Brolle {

void UgualeDiverso::EstraiCoppia()
{
    // The flags are drawn first, then cup 0, then the changed values, so the random draws always
    // come in this order.
    for (int k = 1; k <= NumeroAttributi; ++k)
        Differenze[static_cast<std::size_t>(k)] = m_rnd.draw(2);
    Attributi[0] = BrollaCasuale(m_rnd, OrdineEstrazione::ColoreDopoParti);
    // Where the flag is 1, AltroValore gives a different value, so the cups really differ in every
    // flagged attribute.
    for (int k = 1; k <= NumeroAttributi; ++k)
        Attributi[1][k] = Differenze[static_cast<std::size_t>(k)] == 0
            ? Attributi[0][k] : AltroValore(k, Attributi[0][k], m_rnd);
}

void UgualeDiverso::ScriviFrase(int livello)
{
    // Any level other than 2 or 3, including 0 or a negative one, gets the affirmative sentence.
    switch (livello) {
    case 2: ScriviFrase2(); break;
    case 3: ScriviFrase3(); break;
    default: ScriviFrase1(); break;
    }
}

void UgualeDiverso::ScriviFrase1()
{
    // The attribute the sentence names is drawn here. Frase holds only the beginning, and the
    // answer word is added later through Completa.
    Oggetto = m_rnd.draw1(7);
    ComponiFrasePositiva();
    Frase = InizioFrase;
}

void UgualeDiverso::ScriviFrase2()
{
    Oggetto = m_rnd.draw1(7);
    ComponiFraseNegativa();
    Frase = InizioFrase;
}

void UgualeDiverso::ScriviFrase3()
{
    // An odd draw out of 10 gives a negative sentence, an even one an affirmative sentence.
    if (m_rnd.draw(10) % 2 == 1)
        ScriviFrase2();
    else
        ScriviFrase1();
}

void UgualeDiverso::ComponiFrasePositiva()
{
    InizioFrase = FrasePositiva(Oggetto);
    // With the colours differing (flag 1), "Il colore è" is completed truthfully by "diverso",
    // button 1.
    RispostaGiusta = Differenze[static_cast<std::size_t>(Oggetto)];
}

void UgualeDiverso::ComponiFraseNegativa()
{
    InizioFrase = FraseNegativa(Oggetto);
    // The negative sentence flips the answer: differing cups make "Il colore non è" true with
    // "uguale", button 0.
    RispostaGiusta = 1 - Differenze[static_cast<std::size_t>(Oggetto)];
}

QString UgualeDiverso::FrasePositiva(int oggetto)
{
    static const char* const t[7] = {"L'esserci il piattino è", "Il colore è", "L'esserci il latte è",
                                     "L'esserci il manico è", "L'esserci il biscotto è",
                                     "L'esserci il cucchiaino è", "Il disegno sulle brolle è"};
    // An object outside 1..7 gives an empty phrase.
    return oggetto >= 1 && oggetto <= 7 ? QString::fromUtf8(t[oggetto - 1]) : QString();
}

QString UgualeDiverso::FraseNegativa(int oggetto)
{
    static const char* const t[7] = {"L'esserci il piattino non è", "Il colore non è",
                                     "L'esserci il latte non è", "L'esserci il manico non è",
                                     "L'esserci il biscotto non è", "L'esserci il cucchiaino non è",
                                     "Il disegno sulle brolle non è"};
    return oggetto >= 1 && oggetto <= 7 ? QString::fromUtf8(t[oggetto - 1]) : QString();
}

} // namespace Brolle
