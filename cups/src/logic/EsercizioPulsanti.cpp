// SPDX-License-Identifier: GPL-3.0-or-later
#include "EsercizioPulsanti.h"

#include "FormaFrase.h"
#include "StatoBrolle.h"

using namespace Brolle;

// MostraPremio() emits premioMostrato, so this handler runs with every reward movie shown; the
// empty sentence is signalled so the window redraws it.
EsercizioPulsanti::EsercizioPulsanti(const Parametri& parametri, QObject* parent)
    : CupExerciseFrame(parametri, parent)
{
    // The reward movie empties the sentence.
    connect(this, &CupExerciseFrame::premioMostrato, this, [this] {
        Label1.clear();
        emit statoCambiato();
    });
}

void EsercizioPulsanti::PreparaPulsanti()
{
    // The highlight matters only in modes 1-3, so mode 0 leaves IndiceScansione as it is; the
    // state signal is sent in every mode.
    if (Imp.ModalitaInput != 0) {
        IndiceScansione = 0;
        emit evidenzia(0);
    }
    emit statoCambiato();
}

void EsercizioPulsanti::Command1_Click(int Index)
{
    // The range test comes before Abilitato is indexed, so the array is never read outside 0..2;
    // clicks in scanning modes and on disabled buttons are dropped.
    if (Imp.ModalitaInput != 0 || Index < 0 || Index > Avanti || !Abilitato[static_cast<std::size_t>(Index)])
        return;
    // "next" is tested first; any answer index other than RispostaAttesa() counts as wrong.
    if (Index == Avanti)
        ProssimaFrase(false);
    else if (Index == RispostaAttesa())
        EsattaMouse(Index);
    else
        RispostaErrata();
}

void EsercizioPulsanti::Seleziona(int Index)
{
    if (Imp.ModalitaInput == 0 || Index < 0 || Index > Avanti)
        return;
    IndiceScansione = Index;
    if (Index == Avanti)
        ProssimaFrase(true);
    else if (Index == RispostaAttesa())
        EsattaScansione();
    else
        RispostaErrata();
}

void EsercizioPulsanti::EsattaMouse(int)
{
    ContaEsatta();
    SuonoSi();
    // Both answer buttons go off before "next" comes on, so a second click cannot count the same
    // sentence twice.
    Abilitato[0] = Abilitato[1] = false;
    ContaPerPremio();
    Abilitato[Avanti] = true;
    emit statoCambiato();
}

void EsercizioPulsanti::EsattaScansione()
{
    ContaEsatta();
    ContaPerPremio();
    SuonoSi();
    // After a right answer in scanning modes the highlight jumps to "next"; Abilitato is left
    // unchanged.
    IndiceScansione = Avanti;
    emit evidenzia(Avanti);
    emit statoCambiato();
}

// A wrong answer leaves the buttons and the sentence as they are, so the child can try again.
void EsercizioPulsanti::RispostaErrata()
{
    SuonoNo();
    ContaErrata();
}

void EsercizioPulsanti::ContaPerPremio()
{
    // Pre-increment: the tenth right answer turns 9 into 10. The count goes back to 0 before
    // MostraPremio(), whatever it returns, so an empty movie folder still restarts the count.
    if (++ContaPremio >= 10) {
        ContaPremio = 0;
        MostraPremio();
    }
}

void EsercizioPulsanti::ProssimaFrase(bool scansione)
{
    if (scansione) {
        IndiceScansione = 0;
        emit evidenzia(0);
    } else
        Abilitato[Avanti] = false;
    // A reward movie replaced the cup movie, so the cup movie is loaded again before the next
    // exercise, and the flag is cleared only after that load.
    if (RicaricaFilmato) {
        ApriFileBrolle();
        RicaricaFilmato = false;
    }
    GeneraEsercizio();
}

void EsercizioPulsanti::ApriFrase()
{
    Abilitato = {true, true, false};
    emit statoCambiato();
}

void EsercizioPulsanti::MostraFrase(const QString& testo, bool punto)
{
    // The "." is added after FormaFrase styles the text; parla() follows statoCambiato(), so the
    // sentence is on screen before it is spoken.
    QString t = FormaFrase(testo, Imp.StileTesto);
    if (punto)
        t += QLatin1Char('.');
    Label1 = t;
    emit statoCambiato();
    emit parla(Label1);
}
