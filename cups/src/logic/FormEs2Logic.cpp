// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormEs2Logic.h"

#include "RandomSource.h"
#include "Scene.h"
#include "StatoBrolle.h"

using namespace Brolle;

// Coppia draws its pairs from the program's random source.
FormEs2Logic::FormEs2Logic(QObject* parent)
    : EsercizioPulsanti({QStringLiteral("Uguale - Diverso"), 3, 7, true}, parent)
    , Coppia(RandomSource::instance())
{
}

void FormEs2Logic::ApriFileBrolle()
{
    Brolle::ApriFileBrolle({scene(), m_scena2}, 0);
    if (lasciaEventi)
        lasciaEventi();
}

void FormEs2Logic::ImpostaColori()
{
    emit cursoreAttesa(true);
    Coppia.EstraiCoppia();
    // Each scene is checked on its own; a missing second movie still lets the first be coloured.
    if (scene())
        ColoraBrolla(Coppia.Attributi[0], *scene(), Imp.TabellaColori);
    if (m_scena2)
        ColoraBrolla(Coppia.Attributi[1], *m_scena2, Imp.TabellaColori);
    emit cursoreAttesa(false);
}

void FormEs2Logic::GeneraEsercizio()
{
    if (Imp.PassaggioLivelli)
        CambiaLivello();
    // ContaFrasi runs 0, 1 and then back to 0 (1 + 1 > 1), so a new pair is drawn for every second
    // sentence.
    if (ContaFrasi == 0)
        ImpostaColori();
    ApriFrase();
    if (++ContaFrasi > 1)
        ContaFrasi = 0;
    Coppia.ScriviFrase(LivelloCorrente);
    MostraFrase(Coppia.Frase, false);
}

// Command1_Click calls this only when Index is the right answer, 0 or 1, so Didascalie is read in
// range.
void FormEs2Logic::EsattaMouse(int Index)
{
    ContaEsatta();
    Label1 = UgualeDiverso::Completa(Label1, Didascalie[static_cast<std::size_t>(Index)]);
    emit statoCambiato();
    emit parla(Label1);
    // The reward count comes after the completed sentence is spoken; a reward then clears Label1
    // through premioMostrato.
    ContaPerPremio();
    SuonoSi();
    // Only "next" stays enabled once the sentence is completed.
    Abilitato = {false, false, true};
    emit statoCambiato();
}
