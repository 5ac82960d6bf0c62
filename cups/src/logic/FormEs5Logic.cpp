// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormEs5Logic.h"

#include "RandomSource.h"
#include "Scene.h"
#include "StatoBrolle.h"

using namespace Brolle;

// Title, top level 4, level-up margin 20, no reward movies.
FormEs5Logic::FormEs5Logic(QObject* parent)
    : EsercizioPulsanti({QStringLiteral("Insiemi"), 4, 20, false}, parent)
{
}

void FormEs5Logic::ApriFileBrolle()
{
    // The main cup and all twenty set places are loaded together; places without a movie are
    // dropped from the list.
    QList<Scene*> tutte{scene()};
    for (Scene* s : m_si)
        tutte << s;
    for (Scene* s : m_no)
        tutte << s;
    tutte.removeAll(nullptr);
    Brolle::ApriFileBrolle(tutte, -1);
    if (lasciaEventi)
        lasciaEventi();
}

void FormEs5Logic::ImpostaColori()
{
    // The cup is drawn from Frase, so Frase must already hold the current sentence;
    // GeneraEsercizio writes it first.
    Corrente = GeneraBrolla(Frase, RandomSource::instance());
    emit cursoreAttesa(true);
    if (scene())
        ColoraBrolla(Corrente.brolla, *scene(), Imp.TabellaColori);
    emit cursoreAttesa(false);
}

void FormEs5Logic::GeneraEsercizio()
{
    if (Imp.PassaggioLivelli)
        CambiaLivello();
    ApriFrase();
    // Both sets start empty with each exercise, so places are filled again from 0.
    NumeroSi = 0;
    NumeroNo = 0;
    Frase = ScriviFrase(LivelloCorrente, RandomSource::instance(), Imp.TabellaColori);
    MostraFrase(Frase.frase, true);
    ImpostaColori();
    // This shows the cup again after FineEsercizio hid it.
    BrollaVisibile = true;
    emit statoCambiato();
}

void FormEs5Logic::Command1_Click(int Index)
{
    if (Imp.ModalitaInput != 0 || Index < 0 || Index > Avanti || !Abilitato[std::size_t(Index)])
        return;
    // "next" calls GeneraEsercizio directly: no reward reload here, as this exercise shows no
    // reward movies.
    if (Index == Avanti)
        GeneraEsercizio();
    else
        Risposta(Index);
}

void FormEs5Logic::Seleziona(int Index)
{
    if (Imp.ModalitaInput == 0 || Index < 0 || Index > Avanti)
        return;
    IndiceScansione = Index;
    if (Index == Avanti) {
        // For the new exercise the highlight goes back to button 0.
        IndiceScansione = 0;
        emit evidenzia(0);
        GeneraEsercizio();
    } else {
        Risposta(Index);
    }
}

void FormEs5Logic::Risposta(int k)
{
    // Once a set is full the cup is hidden, and answers are ignored until "next".
    if (!BrollaVisibile)
        return;
    // A wrong answer copies nothing and keeps the same cup.
    if (k != Corrente.nonAppartiene) {
        RispostaErrata();
        return;
    }
    ContaEsatta();
    Scene* bersaglio = nullptr;
    // The counter is post-incremented, so it is used as the place index first; NumeroSi 9 fills
    // place 9, becomes 10, and the check below ends the exercise before any index 10 can be used.
    if (Corrente.nonAppartiene == 1)
        bersaglio = m_no[std::size_t(NumeroNo++)];
    else
        bersaglio = m_si[std::size_t(NumeroSi++)];
    emit cursoreAttesa(true);
    if (bersaglio)
        ColoraBrolla(Corrente.brolla, *bersaglio, Imp.TabellaColori);
    emit cursoreAttesa(false);
    SuonoSi();
    // The exercise ends when either set is full; otherwise the next cup is drawn.
    if (NumeroSi >= Posti || NumeroNo >= Posti)
        FineEsercizio();
    else
        ImpostaColori();
    emit statoCambiato();
}

void FormEs5Logic::FineEsercizio()
{
    BrollaVisibile = false;
    // Mode 0 leaves only "next" enabled; scanning modes move the highlight to "next" and leave
    // Abilitato as it is.
    if (Imp.ModalitaInput == 0) {
        Abilitato = {false, false, true};
    } else {
        IndiceScansione = Avanti;
        emit evidenzia(Avanti);
    }
}
