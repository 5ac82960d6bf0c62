// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormEs7Logic.h"

#include "RandomSource.h"
#include "Scene.h"
#include "StatoBrolle.h"

#include <QDateTime>

#include <algorithm>

using namespace Brolle;

// One class serves both exercises; intrusi picks the title and the rules used in FSCommand, Scegli
// and clue reading. Top level 5, level-up margin 18.
FormEs7Logic::FormEs7Logic(bool intrusi, QObject* parent)
    : CupExerciseFrame({intrusi ? QStringLiteral("Elimina gli intrusi") : QStringLiteral("Indovina chi?"),
                        5, 18, false},
                       parent)
    , m_intrusi(intrusi)
{
}

qint64 FormEs7Logic::adesso() const
{
    // When the orologio function is set it gives the time; otherwise the wall clock in
    // milliseconds is used.
    return orologio ? orologio() : QDateTime::currentMSecsSinceEpoch();
}

void FormEs7Logic::ApriFileBrolle()
{
    QList<Scene*> usate;
    // Only the first NumeroBrolle() movies are loaded, bounded by the size of m_scene; missing
    // movies are skipped.
    for (int i = 0; i < NumeroBrolle() && i < m_scene.size(); ++i)
        if (m_scene[i])
            usate << m_scene[i];
    Brolle::ApriFileBrolle(usate, -1);
    if (lasciaEventi)
        lasciaEventi();
}

void FormEs7Logic::GeneraEsercizio()
{
    Riquadro = false;
    RiquadroSuDescritta = false;
    // The level change runs before n is taken, so the cup count and the visibility list follow the
    // level now in play.
    if (Imp.PassaggioLivelli)
        CambiaLivello();
    const int n = NumeroBrolle();
    Visibile = QList<bool>(n, true);
    // The cup movies are loaded again for every exercise, before they are coloured.
    ApriFileBrolle();
    NuovoAbilitato = false;
    NuovoEvidenziato = false;
    // Every cup is drawn before the first is shown.
    RandomSource& rnd = RandomSource::instance();
    Schieramento = EstraiSchieramento(n, rnd);
    emit cursoreAttesa(true);
    // Colouring is bounded by both n and the size of m_scene; a missing movie keeps its drawn cup,
    // but that cup is not shown.
    for (int i = 0; i < n && i < m_scene.size(); ++i)
        if (m_scene[i])
            ColoraBrolla(Schieramento.brolle[i], *m_scene[i], Imp.TabellaColori);
    emit cursoreAttesa(false);
    BrolleEliminate = 0;
    // The reading cadence is stopped before the new clues replace the old ones.
    Cadenza.ferma();
    Indizi = ScriviIndizi(Schieramento.brolle[Schieramento.descritta], rnd, Imp.TabellaColori,
                          Imp.StileTesto);
    emit ferma();
    // In scanning modes the framed highlight starts on cup 0. With speech on, "Elimina gli
    // intrusi" reads clue 0 at once and goes on from clue 1, at a pace set by the scan speed and
    // the cup count; "Indovina chi?" starts from clue 0 at the fixed RitmoIndovina pace.
    if (Imp.ModalitaInput > 0) {
        IndiceScansione = 0;
        Riquadro = true;
        if (Imp.ParlatoAttivo) {
            if (m_intrusi) {
                emit ferma();
                emit parla(Indizi.perAttributo[0]);
                IndiceLettura = 1;
                Cadenza.avvia(adesso(), RitmoLettura(Imp.VelocitaScansione, n));
            } else {
                IndiceLettura = 0;
                Cadenza.avvia(adesso(), RitmoIndovina);
            }
        }
    }
    emit statoCambiato();
}

void FormEs7Logic::LeggiIndizio()
{
    // In "Elimina gli intrusi" the reading stops once the round is solved.
    if (m_intrusi && NuovoEvidenziato)
        return;
    emit ferma();
    // value() yields an empty string past the list's end; the index wraps after 7 back to 0.
    emit parla(Indizi.perAttributo.value(IndiceLettura));
    IndiceLettura = (IndiceLettura + 1) % 8;
}

void FormEs7Logic::Passo(qint64 t)
{
    if (m_intrusi) {
        // The pace is computed again on every step from the cups still standing.
        const int standing = int(std::count(Visibile.begin(), Visibile.end(), true));
        Cadenza.imposta(RitmoLettura(Imp.VelocitaScansione, standing));
    }
    if (Cadenza.scaduta(t))
        LeggiIndizio();
}

void FormEs7Logic::Image1_Click(int Index)
{
    // Only indices 0..6 speak a clue.
    if (Index < 0 || Index > 6)
        return;
    emit ferma();
    emit parla(Indizi.perAttributo.value(Index));
}

void FormEs7Logic::FSCommand(int Index)
{
    // Mouse picks count only in mode 0 and only on cups still shown.
    if (Imp.ModalitaInput != 0 || Index < 0 || Index >= Visibile.size() || !Visibile[Index])
        return;
    const int d = Schieramento.descritta;
    if (!m_intrusi) {
        // In "Indovina chi?" a wrong cup is hidden and counted as wrong. Once the described cup is
        // found, NuovoAbilitato blocks further picks until "next".
        if (NuovoAbilitato)
            return;
        if (Index != d) {
            SuonoNo();
            Visibile[Index] = false;
            ContaErrata();
        } else {
            ContaEsatta();
            SuonoSi();
            RiquadroSuDescritta = true;
            NuovoAbilitato = true;
        }
    } else if (Index != d) {
        ContaEsatta();
        Visibile[Index] = false;
        ++BrolleEliminate;
        SuonoSi();
        if (BrolleEliminate == NumeroBrolle() - 1) {
            RiquadroSuDescritta = true;
            NuovoAbilitato = true;
        }
    } else {
        SuonoNo();
        ContaErrata();
    }
    emit statoCambiato();
}

void FormEs7Logic::Scegli()
{
    // Selections count only in scanning modes and only until the round is solved.
    if (Imp.ModalitaInput == 0 || NuovoEvidenziato)
        return;
    const int i = IndiceScansione;
    if (i < 0 || i >= Visibile.size())
        return;
    const int d = Schieramento.descritta;
    if (!m_intrusi) {
        // Unlike a mouse pick, a wrong scanning choice in "Indovina chi?" hides nothing. The right
        // choice hides every other cup.
        if (i != d) {
            SuonoNo();
            ContaErrata();
        } else {
            ContaEsatta();
            for (int k = 0; k < Visibile.size(); ++k)
                Visibile[k] = k == d;
            SuonoSi();
            NuovoEvidenziato = true;
        }
    } else if (i == d) {
        SuonoNo();
        ContaErrata();
    } else if (Visibile[i]) {
        ContaEsatta();
        Visibile[i] = false;
        ++BrolleEliminate;
        SuonoSi();
        if (BrolleEliminate == NumeroBrolle() - 1) {
            RiquadroSuDescritta = true;
            NuovoEvidenziato = true;
        }
    }
    emit statoCambiato();
}

void FormEs7Logic::ProssimoEsercizio()
{
    // pagliaccio receives the cup count of the round just finished, before GeneraEsercizio picks a
    // new level.
    emit pagliaccio(NumeroBrolle());
    NuovoEvidenziato = false;
    GeneraEsercizio();
}

void FormEs7Logic::Command1_Click0()
{
    // "next" with the mouse works only after the round is solved.
    if (Imp.ModalitaInput != 0 || !NuovoAbilitato)
        return;
    ProssimoEsercizio();
}

void FormEs7Logic::Avanti()
{
    if (NuovoEvidenziato)
        return;
    // Movement goes through Visibile, and the frame is turned on with every move.
    IndiceScansione = Brolle::Avanti(IndiceScansione, Visibile);
    Riquadro = true;
    emit statoCambiato();
}

void FormEs7Logic::Indietro()
{
    if (NuovoEvidenziato)
        return;
    IndiceScansione = Brolle::Indietro(IndiceScansione, Visibile);
    Riquadro = true;
    emit statoCambiato();
}

void FormEs7Logic::RigaGiu()
{
    // At level 1 row moves are ignored; at other levels ColonneLivello gives the row width.
    if (NuovoEvidenziato || LivelloCorrente == 1)
        return;
    IndiceScansione = Brolle::RigaGiu(IndiceScansione, Visibile, ColonneLivello(LivelloCorrente));
    Riquadro = true;
    emit statoCambiato();
}

void FormEs7Logic::RigaSu()
{
    if (NuovoEvidenziato || LivelloCorrente == 1)
        return;
    IndiceScansione = Brolle::RigaSu(IndiceScansione, Visibile, ColonneLivello(LivelloCorrente));
    Riquadro = true;
    emit statoCambiato();
}
