// SPDX-License-Identifier: GPL-3.0-or-later
#include "Insiemi.h"

#include "RandomSource.h"

namespace Brolle {

int ValoreClausola(int attributo, RandomSource& rnd)
{
    // Colour draws a row from 1..4 and decoration one of 0..2; every part gets value 1, so a
    // clause about a part always states that the part is there.
    if (attributo == Colore)
        return rnd.draw1(4);
    if (attributo == Decorazione)
        return rnd.draw(3);
    return 1;
}

Clausola PrimaClausola(RandomSource& rnd)
{
    Clausola c;
    c.attributo = rnd.draw1(NumeroAttributi);
    c.valore = ValoreClausola(c.attributo, rnd);
    return c;
}

Clausola SecondaClausola(const Clausola& prima, RandomSource& rnd)
{
    Clausola c;
    // The draw is repeated until it gives another attribute. The two clauses then never name the
    // same attribute, so in GeneraBrolla imposing one clause cannot undo the other.
    do
        c.attributo = rnd.draw1(NumeroAttributi);
    while (c.attributo == prima.attributo);
    c.valore = ValoreClausola(c.attributo, rnd);
    return c;
}

static QString proposizione(const Clausola& c, const Impostazioni::Tabella& tabella, bool affermativa)
{
    // Both texts are chosen by the flag alone. The negative of "no drawings" is "there are
    // drawings".
    auto scegli = [affermativa](const char* si, const char* no) {
        return QString::fromUtf8(affermativa ? si : no);
    };
    switch (c.attributo) {
    case Piattino:
        return scegli("C'è il piattino", "Non c'è il piattino");
    case Colore:
        // The trailing blank of the prefix separates it from the colour word of that row.
        return scegli("La brolla è ", "La brolla non è ") + ParolaColore(tabella, c.valore);
    case Latte:
        return scegli("La brolla è piena di latte", "La brolla non è piena di latte");
    case Manico:
        return scegli("La brolla ha il manico", "La brolla non ha il manico");
    case Biscotto:
        return scegli("C'è un biscotto", "Non c'è il biscotto");
    case Cucchiaino:
        return scegli("C'è il cucchiaino", "Non c'è il cucchiaino");
    case Decorazione:
        switch (c.valore) {
        case SenzaDisegni:
            return scegli("Sulla brolla non ci sono disegni", "Sulla brolla ci sono disegni");
        case Pallini:
            return scegli("Sulla brolla sono disegnati pallini",
                          "Sulla brolla non sono disegnati pallini");
        case Stelline:
            return scegli("Sulla brolla sono disegnate stelline",
                          "Sulla brolla non sono disegnate stelline");
        }
        return {};
    }
    return {};
}

QString ProposizioneAffermativa(const Clausola& c, const Impostazioni::Tabella& tabella)
{
    return proposizione(c, tabella, true);
}

QString ProposizioneNegativa(const Clausola& c, const Impostazioni::Tabella& tabella)
{
    return proposizione(c, tabella, false);
}

FraseInsiemi ScriviFrase(int livello, RandomSource& rnd, const Impostazioni::Tabella& tabella)
{
    FraseInsiemi f;
    f.livello = livello;
    // A level outside 1..4 keeps both default clauses and an empty sentence, and Appartiene then
    // counts every cup as belonging.
    if (livello < 1 || livello > 4)
        return f;
    f.prima = PrimaClausola(rnd);
    // Even levels negate the first clause; the second clause is always affirmative.
    const bool negativa = livello == 2 || livello == 4;
    f.frase = negativa ? ProposizioneNegativa(f.prima, tabella)
                       : ProposizioneAffermativa(f.prima, tabella);
    if (livello >= 3) {
        f.seconda = SecondaClausola(f.prima, rnd);
        // The second clause is lower-cased, colour word included, so the joined sentence reads as
        // one, for example "Non c'è il piattino e la brolla ha il manico".
        f.frase += QStringLiteral(" e ") + ProposizioneAffermativa(f.seconda, tabella).toLower();
    }
    return f;
}

static bool vale(const Clausola& c, const Brolla& b)
{
    return c.attributo >= 1 && c.attributo <= NumeroAttributi && b[c.attributo] == c.valore;
}

bool Appartiene(const FraseInsiemi& f, const Brolla& b)
{
    switch (f.livello) {
    case 1:
        return vale(f.prima, b);
    case 2:
        return !vale(f.prima, b);
    case 3:
        return vale(f.prima, b) && vale(f.seconda, b);
    case 4:
        return !vale(f.prima, b) && vale(f.seconda, b);
    }
    // A level outside 1..4 puts every cup in the set.
    return true;
}

Brolla EstrazioneInsiemi(RandomSource& rnd)
{
    Brolla b;
    // Every attribute is drawn 0/1 before colour and decoration are overwritten, so each cup uses
    // nine draws whatever it ends up as.
    for (int k = 1; k <= NumeroAttributi; ++k)
        b[k] = rnd.draw(2);
    b[Colore] = rnd.draw1(4);
    b[Decorazione] = rnd.draw(3);
    return b;
}

BrollaInsiemi GeneraBrolla(const FraseInsiemi& f, RandomSource& rnd)
{
    BrollaInsiemi r;
    // 0 means the cup belongs and 1 means it does not, each with one chance in two.
    r.nonAppartiene = rnd.draw(100) % 2;
    r.brolla = EstrazioneInsiemi(rnd);
    Brolla& b = r.brolla;
    auto imponi = [&b](const Clausola& c) { b[c.attributo] = c.valore; };
    auto finche = [&](auto condizione) {
        while (condizione())
            b = EstrazioneInsiemi(rnd);
    };
    switch (f.livello) {
    case 1:
        if (r.nonAppartiene == 0)
            imponi(f.prima);
        else
            finche([&] { return vale(f.prima, b); });
        break;
    case 2:
        // At level 2 the sentence is negative, so a cup that does not belong is one that satisfies
        // the clause.
        if (r.nonAppartiene == 1)
            imponi(f.prima);
        else
            finche([&] { return vale(f.prima, b); });
        break;
    case 3:
    case 4: {
        // Both levels start from a cup that fails both clauses and then impose only the clauses
        // the case needs. Because the two clauses name different attributes, imposing one leaves
        // the other failed.
        finche([&] { return vale(f.prima, b) || vale(f.seconda, b); });
        if (r.nonAppartiene == 0) {
            if (f.livello == 3)
                imponi(f.prima);
            // At level 4 a cup belongs when only the affirmative second clause holds, so the first
            // one stays failed.
            imponi(f.seconda);
            break;
        }
        // Level 3: case 0 fails the second clause only, 1 fails the first only, 2 fails both.
        // Level 4: case 0 fails both, 1 fails only the negative clause, 2 fails only the
        // affirmative one.
        const int caso = rnd.draw(100) % 3;
        if (f.livello == 3) {
            if (caso == 0)
                imponi(f.prima);
            else if (caso == 1)
                imponi(f.seconda);
        } else {
            if (caso == 0) {
                imponi(f.prima);
            } else if (caso == 1) {
                imponi(f.prima);
                imponi(f.seconda);
            }
        }
        break;
    }
    default:
        break;
    }
    return r;
}

} // namespace Brolle
