// SPDX-License-Identifier: GPL-3.0-or-later
#include "EsercizioAppartenenza.h"

#include "CommandNumber.h"
#include "FrasiAppartenenza.h"
#include "RandomSource.h"
#include "Scene.h"
#include "Modulo1.h"
#include "MovieOps.h"
#include "Zembrino.h"
#include "modLanguageSupport.h"


// The number passed to ExerciseLogic is 5 for the "e" window and 4 for the "o" window. Both lists
// get m_n + 1 rows so figure n is row n; row 0 is never drawn or judged.
EsercizioAppartenenza::EsercizioAppartenenza(bool congiunzioneE, QObject* parent)
    : ExerciseLogic(congiunzioneE ? 5 : 4, parent), m_e(congiunzioneE), m_n(congiunzioneE ? 24 : 15)
{
    Caratteristiche.resize(m_n + 1);
    Appartiene.resize(m_n + 1);
}

void EsercizioAppartenenza::LeggiFrasi(const std::function<QString(const QString&)>& testo)
{
    // Slot 0 stands for "no sentence" in FrasiScelte, so its text is kept empty.
    Frasi[0].clear();
    for (int s = 1; s <= FrasiAppartenenza::Numero; ++s)
        Frasi[s] = testo(FrasiAppartenenza::chiave(s, m_e));
}

void EsercizioAppartenenza::PrimaDelFilmato()
{
    // Texts given through setTesti take the place of the language file.
    if (m_testi)
        LeggiFrasi(m_testi);
    else
        LeggiFrasi(MLSGetString);
}

void EsercizioAppartenenza::Avvia()
{
    // The level is forced to 2 before the build, so ScegliCaratteristiche draws two sentences. The
    // stamp indicator is halved only after the exercise stands.
    impostaAvanti(false);
    LivelloScelto = 2;
    emit livelloCambiato(2);
    GeneraEsercizio();
    scene()->TSetProperty(QStringLiteral("segnale"), Scene::XScale, QStringLiteral("50"));
    scene()->TSetProperty(QStringLiteral("segnale"), Scene::YScale, QStringLiteral("50"));
}

void EsercizioAppartenenza::sceltaLivello(int livello)
{
    // Picking the level already in force, or one outside 1-3, keeps the current exercise instead
    // of rebuilding it.
    if (livello == LivelloScelto || livello < 1 || livello > 3)
        return;
    LivelloScelto = livello;
    emit livelloCambiato(livello);
    GeneraEsercizio();
}

void EsercizioAppartenenza::impostaTimbro(int timbro)
{
    Timbro = timbro;
    // The indicator clip shows the stamp as a frame. Frame 0 goes with "no stamp", which Giudica
    // refuses to judge.
    scene()->TGotoFrame(QStringLiteral("segnale"), timbro);
    emit timbroCambiato(timbro);
}

void EsercizioAppartenenza::sceltaTimbro(int timbro)
{
    if (timbro == 1 || timbro == 2)
        impostaTimbro(timbro);
}

void EsercizioAppartenenza::impostaAvanti(bool si)
{
    // The signal is emitted only on a real change.
    if (m_avanti == si)
        return;
    m_avanti = si;
    emit avantiCambiato(si);
}

void EsercizioAppartenenza::avanti()
{
    if (!m_avanti)
        return;
    // The button is disabled before the build, so a second press during it does nothing.
    impostaAvanti(false);
    GeneraEsercizio();
}

void EsercizioAppartenenza::GeneraEsercizio()
{
    // The tag changes first: a judgment still waiting in a pause from the old exercise sees a
    // different tag afterwards and stops.
    ++m_esercizio;
    impostaTimbro(0);
    RisposteEsatte = 0;
    ScegliCaratteristiche();
    SistemaCartellini();
    // Caption for level 3 with "e": "A\r\n e B\r\n e C\r\n". The trailing line break is added only
    // when a third sentence exists.
    m_testoFrasi = Frasi[FrasiScelte[1]];
    for (int i = 2; i <= 3; ++i) {
        if (FrasiScelte[i] > 0)
            m_testoFrasi += QStringLiteral("\r\n ") + congiunzione() + u' ' + Frasi[FrasiScelte[i]];
    }
    if (FrasiScelte[3] > 0)
        m_testoFrasi += QStringLiteral("\r\n");
    // Figures are drawn before membership is worked out, because DeterminaAppartenenza reads their
    // rows.
    PreparaZembriniDiversi();
    DeterminaAppartenenza();
    emit esercizioCostruito();
}

void EsercizioAppartenenza::ScegliCaratteristiche()
{
    if (LivelloScelto == 1) {
        FrasiScelte[1] = RandomSource::instance().draw1(22);
        FrasiScelte[2] = 0;
        FrasiScelte[3] = 0;
        return;
    }
    // Any other level leaves FrasiScelte as it was.
    if (LivelloScelto != 2 && LivelloScelto != 3)
        return;
    // Levels 2 and 3 take one sentence from each of three groups (S, C offset by 9, H offset by
    // 15) and shuffle them with one of six orders. For example, k = 3 picks order {2,0,1}, giving
    // slots 1-3 = H, S, C; level 2 then drops C.
    const int k = RandomSource::instance().draw(6);
    const int S = RandomSource::instance().draw1(8);
    const int C = RandomSource::instance().draw(6) + 9;
    const int H = RandomSource::instance().draw(8) + 15;
    static const int ordine[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {2, 0, 1}, {1, 2, 0}, {2, 1, 0}};
    const int frasi[3] = {S, C, H};
    for (int i = 0; i < 3; ++i)
        FrasiScelte[i + 1] = frasi[ordine[k][i]];
    if (LivelloScelto == 2)
        FrasiScelte[3] = 0;
}

void EsercizioAppartenenza::SistemaCartellini()
{
    // A slot without a sentence keeps the icon of an earlier exercise; iconaVisibile hides it by
    // level.
    for (int i = 1; i <= 3; ++i) {
        if (FrasiScelte[i] > 0)
            m_icone[i - 1] = FrasiScelte[i];
    }
}

void EsercizioAppartenenza::PreparaZembriniDiversi()
{
    auto estrai = [this](int n) {
        auto& rnd = RandomSource::instance();
        Caratteristiche[n][1] = rnd.draw1(4);
        Caratteristiche[n][2] = rnd.draw1(3);
        Caratteristiche[n][3] = rnd.draw(4);
    };
    auto doppione = [this](int n) {
        for (int m = 1; m < n; ++m) {
            if (Caratteristiche[m][1] == Caratteristiche[n][1] && Caratteristiche[m][2] == Caratteristiche[n][2]
                && Caratteristiche[m][3] == Caratteristiche[n][3])
                return true;
        }
        return false;
    };
    for (int n = 1; n <= m_n; ++n)
        estrai(n);
    // Each row from 2 on is redrawn while it repeats any earlier row. Earlier rows are already
    // final when row n is checked, so all m_n figures end up with different triples.
    for (int n = 2; n <= m_n; ++n) {
        while (doppione(n))
            estrai(n);
    }
    for (int n = 1; n <= m_n; ++n) {
        SistemaFormaColore(n);
        SistemaBuchi(n);
    }
}

void EsercizioAppartenenza::DeterminaAppartenenza()
{
    for (int n = 1; n <= m_n; ++n) {
        // With "e" a figure starts as belonging and any failed sentence clears it. With "o" it
        // starts outside and any holding sentence sets it. Empty slots are skipped, so one
        // sentence gives the same result under either joining word.
        bool appartiene = m_e;
        for (int i = 1; i <= 3; ++i) {
            const int s = FrasiScelte[i];
            if (s == 0)
                continue;
            const bool v = FrasiAppartenenza::vale(s, Caratteristiche[n][1], Caratteristiche[n][2],
                                                   Caratteristiche[n][3]);
            if (m_e && !v)
                appartiene = false;
            if (!m_e && v)
                appartiene = true;
        }
        Appartiene[n] = appartiene;
    }
}

void EsercizioAppartenenza::SistemaFormaColore(const int& QualeZembrino)
{
    const auto& riga = Caratteristiche[QualeZembrino];
    Zembrino::DisegnaCorpo(scene(), figura(QualeZembrino), riga[1], riga[2], PercorsoClip);
    // PercorsoClip is left empty after each drawing step.
    PercorsoClip.clear();
}

void EsercizioAppartenenza::SistemaBuchi(const int& QualeZembrino)
{
    // F names the figure clip once for all the calls below.
    const QString F = figura(QualeZembrino);
    Zembrino::DisegnaBuchi(scene(), F, Caratteristiche[QualeZembrino][3], PercorsoClip);
    // A fresh figure: near-white patch, answering clicks again, shown.
    PercorsoClip = F + QStringLiteral(".sfondo");
    MovieOps::colour(scene(), PercorsoClip, QStringLiteral("FFFFF8"));
    PercorsoClip = F;
    MovieOps::enable(scene(), PercorsoClip);
    MovieOps::setProperty(scene(), PercorsoClip, Scene::Visible, 1);
    PercorsoClip.clear();
}

void EsercizioAppartenenza::Giudica(const QString& command, const QString&)
{
    // Not judged: with no stamp chosen, or for a figure the exercise lacks.
    if (Timbro == 0)
        return;
    // A figure outside 1..m_n is ignored.
    const int n = CommandNumber::lastTwoCharacters(command);
    if (n < 1 || n > m_n)
        return;

    const QString F = figura(n);
    // The figure stops answering clicks before any pause, so it cannot be judged twice while the
    // feedback runs.
    MovieOps::disable(scene(), F);
    // The steps after a pause act only on the exercise they judged.
    const quint32 esercizio = m_esercizio;
    const bool appartiene = Appartiene[n];
    // The stamp is right when it matches membership: stamp 1 for a figure that belongs, stamp 2
    // for one that does not.
    if ((appartiene && Timbro == 1) || (!appartiene && Timbro == 2)) {
        if (appartiene) {
            PercorsoClip = F + QStringLiteral(".sfondo");
            MovieOps::colour(scene(), PercorsoClip, QStringLiteral("00cc00"));
        } else {
            PercorsoClip = F;
            MovieOps::setProperty(scene(), PercorsoClip, Scene::Visible, 0);
        }
        PercorsoClip.clear();
        // A right answer is counted only if the pause returns true and the same exercise is still
        // in force. After all m_n figures are right, "avanti" is enabled.
        if (!RispostaEsatta(0.5, appartiene ? Suono::Appartiene : Suono::NonAppartiene)
            || esercizio != m_esercizio)
            return;
        ++RisposteEsatte;
        if (RisposteEsatte >= m_n)
            impostaAvanti(true);
    } else {
        if (!RispostaErrata(1) || esercizio != m_esercizio)
            return;
        // After a wrong stamp and its pause, the figure answers clicks again so it can be stamped
        // once more.
        MovieOps::enable(scene(), F);
    }
}
