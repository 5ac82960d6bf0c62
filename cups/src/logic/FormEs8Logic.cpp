// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormEs8Logic.h"

#include "RandomSource.h"
#include "Scene.h"
#include "StatoBrolle.h"

using namespace Brolle;

FormEs8Logic::FormEs8Logic(QObject* parent)
    : CupExerciseFrame({QStringLiteral("Trova le differenze"), 4, 12, false}, parent)
    , Esercizio(RandomSource::instance())
{
}

// Loads the movies of both cups, the model in scene() and the copy in m_scena2, then lets pending
// events run through lasciaEventi when the window has set it.
void FormEs8Logic::ApriFileBrolle()
{
    Brolle::ApriFileBrolle({scene(), m_scena2}, -1);
    if (lasciaEventi)
        lasciaEventi();
}

void FormEs8Logic::ColoraPrimaBrolla()
{
    emit cursoreAttesa(true);
    if (scene())
        ColoraBrolla(Esercizio.Attributi[0], *scene(), Imp.TabellaColori);
    emit cursoreAttesa(false);
}

void FormEs8Logic::ColoraSecondaBrolla()
{
    emit cursoreAttesa(true);
    if (m_scena2)
        ColoraBrolla(Esercizio.Attributi[1], *m_scena2, Imp.TabellaColori);
    emit cursoreAttesa(false);
}

void FormEs8Logic::ImpostaColori()
{
    emit cursoreAttesa(true);
    // A new exercise is drawn at the current level before either cup is coloured, since the model
    // is coloured from Attributi[0] and the copy from Attributi[1].
    Esercizio.Estrai(LivelloCorrente);
    ColoraPrimaBrolla();
    ColoraSecondaBrolla();
    emit cursoreAttesa(false);
}

void FormEs8Logic::GeneraEsercizio()
{
    NuovoAbilitato = false;
    // The level changes before ImpostaColori, so the exercise drawn next already uses the new
    // level.
    if (Imp.PassaggioLivelli)
        CambiaLivello();
    ImpostaColori();
    IndiceScansione = 0;
    // In scanning modes the frame goes back to drawing 0, matching the index reset just above.
    if (Imp.ModalitaInput != 0)
        ColoraSelezionato();
    emit statoCambiato();
}

bool FormEs8Logic::giudica(int a)
{
    // A right pick recolours the copy and counts a right answer. The success sound is left to the
    // callers, which first check Completo(). A wrong pick plays the no sound and counts an error.
    if (Esercizio.Scegli(a)) {
        ColoraSecondaBrolla();
        ContaEsatta();
        return true;
    }
    SuonoNo();
    ContaErrata();
    return false;
}

void FormEs8Logic::Image1_Click(int Index)
{
    // Only the mouse mode, only before the exercise is complete, and only drawings 0..6 are
    // accepted; drawing Index stands for attribute Index + 1.
    if (Imp.ModalitaInput != 0 || NuovoAbilitato || Index < 0 || Index > 6)
        return;
    if (giudica(Index + 1)) {
        if (Esercizio.Completo())
            NuovoAbilitato = true;
        SuonoSi();
    }
    emit statoCambiato();
}

void FormEs8Logic::Command1_Click0()
{
    if (!NuovoAbilitato)
        return;
    GeneraEsercizio();
}

void FormEs8Logic::ColoraSelezionato()
{
    for (int i = 0; i < 7; ++i)
        Cornice[static_cast<std::size_t>(i)] = i == IndiceScansione;
    emit statoCambiato();
}

void FormEs8Logic::Avanti()
{
    // On the new-exercise button (8) the walk stands still; otherwise it steps through the ring
    // 0..6, with 6 wrapping to 0.
    if (IndiceScansione == NuovoEsercizio)
        return;
    IndiceScansione = IndiceScansione + 1 == 7 ? 0 : IndiceScansione + 1;
    ColoraSelezionato();
}

void FormEs8Logic::Indietro()
{
    if (IndiceScansione == NuovoEsercizio)
        return;
    // Going back from 0 wraps to 6.
    IndiceScansione = IndiceScansione - 1 < 0 ? 6 : IndiceScansione - 1;
    ColoraSelezionato();
}

void FormEs8Logic::Seleziona()
{
    if (Imp.ModalitaInput == 0)
        return;
    // With the scan on the new-exercise button, selecting drops the highlight and starts the next
    // exercise.
    if (IndiceScansione == NuovoEsercizio) {
        NuovoEvidenziato = false;
        GeneraEsercizio();
        return;
    }
    if (IndiceScansione < 0 || IndiceScansione > 6)
        return;
    if (giudica(IndiceScansione + 1)) {
        // After the last difference the scan jumps to 8. There Avanti and Indietro no longer move
        // it until Seleziona starts a new exercise.
        if (Esercizio.Completo()) {
            NuovoEvidenziato = true;
            IndiceScansione = NuovoEsercizio;
        }
        SuonoSi();
    }
    emit statoCambiato();
}

void FormEs8Logic::Image1_MouseMove(int Index)
{
    if (Imp.ModalitaInput != 0 || Index < 0 || Index > 6)
        return;
    // Only the frame under the mouse is lit; every other frame is cleared.
    for (int i = 0; i < 7; ++i)
        Cornice[static_cast<std::size_t>(i)] = i == Index;
    emit statoCambiato();
}

void FormEs8Logic::NascondiCornici()
{
    Cornice.fill(false);
    emit statoCambiato();
}
