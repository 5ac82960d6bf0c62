// SPDX-License-Identifier: GPL-3.0-or-later
#include "AmbienteProva.h"
#include "CupExerciseFrame.h"

#include "RandomSource.h"
#include "Scene.h"

#include <QtTest>

namespace {

// An exercise that records what the frame asks of it.
class EsercizioProva : public CupExerciseFrame
{
public:
    using CupExerciseFrame::CupExerciseFrame;
    // Each hook call appends a tag, with the level where it matters, so the tests can compare the
    // exact order of the frame's calls.
    QStringList passi;
    // When false, the exercise reports that it loads its own movies, and attivazione expects no
    // "Filmato" step.
    bool filmatoInAttivazione = true;
    // Lets cambioAnnidato check that DopoCambioLivello runs with LivelloCorrente already at the
    // new level.
    bool generaDopoCambio = false;

protected:
    void GeneraEsercizio() override
    {
        passi << QStringLiteral("Genera@%1").arg(LivelloCorrente);
        // With PassaggioLivelli set, every generated exercise also attempts a level step, which
        // cambioAnnidato relies on.
        if (Brolle::Imp.PassaggioLivelli)
            CambiaLivello();
    }
    void ApriFileBrolle() override { passi << QStringLiteral("Filmato"); }
    bool caricaFilmatoInAttivazione() const override { return filmatoInAttivazione; }
    void PrimaDelPrimoEsercizio() override { passi << QStringLiteral("Prima"); }
    void DopoCambioLivello() override
    {
        passi << QStringLiteral("Cambio@%1").arg(LivelloCorrente);
        if (generaDopoCambio)
            passi << QStringLiteral("GeneraInterno@%1").arg(LivelloCorrente);
    }
};

// Parameters with the title "Prova", the given top level and margin, and the fourth field false;
// premio passes true instead.
CupExerciseFrame::Parametri parametri(int top, int margine)
{
    return {QStringLiteral("Prova"), top, margine, false};
}

// Rows 1..NumeroEsercizi-1 of the table as "level/right/wrong".
QStringList righe()
{
    QStringList r;
    // Row 0 is skipped and only columns 1..3 are joined; column 0 holds the title, which
    // livelloDalMenu checks on its own.
    for (int i = 1; i < Brolle::EserciziEseguiti.NumeroEsercizi; ++i) {
        const auto& riga = Brolle::EserciziEseguiti.riga(i);
        r << riga[1] + QLatin1Char('/') + riga[2] + QLatin1Char('/') + riga[3];
    }
    return r;
}

} // namespace

class TestCupExerciseFrame : public QObject
{
    Q_OBJECT
    std::unique_ptr<AmbienteProva> amb;

private slots:
    void init()
    {
        amb = std::make_unique<AmbienteProva>();
        // Rows written by every test then carry "Prova" in column 0.
        Brolle::EserciziEseguiti.iniziaEsercizio(QStringLiteral("Prova"));
    }
    void cleanup() { amb.reset(); }

    void cambiaLivello_data()
    {
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("margine");
        QTest::addColumn<int>("livello");
        QTest::addColumn<qlonglong>("esatti");
        QTest::addColumn<int>("errati");
        QTest::addColumn<int>("livelloDopo");
        QTest::addColumn<QStringList>("righeScritte");
        QTest::addColumn<qlonglong>("esattiDopo");
        QTest::addColumn<int>("erratiDopo");

        // Level 1 with 12 right against a margin of 7 goes up to 2; the row keeps the old level
        // and the counters restart at 0.
        QTest::newRow("level 1: no way down, the counters reach the margin: up")
            << 6 << 7 << 1 << 12LL << 5 << 2 << QStringList{"1/12/5"} << 0LL << 0;
        // Five wrong at level 3 moves down to 2 and resets the counters, so the 20 right do not
        // raise the level again in the same call.
        QTest::newRow("down first: the counters are 0 after it, so no way up")
            << 6 << 7 << 3 << 20LL << 5 << 2 << QStringList{"3/20/5"} << 0LL << 0;
        QTest::newRow("at the top nothing changes and the counters grow on")
            << 6 << 7 << 6 << 30LL << 0 << 6 << QStringList{} << 30LL << 0;
        // Six of 7 stays, while the next row's 7 of 7 goes up, so the margin is reached when the
        // count equals it.
        QTest::newRow("one short of the margin") << 3 << 7 << 2 << 6LL << 0 << 2 << QStringList{} << 6LL << 0;
        QTest::newRow("the margin itself") << 3 << 7 << 2 << 7LL << 0 << 3 << QStringList{"2/7/0"} << 0LL << 0;
        // Four wrong are not enough to go down; nothing is written and the counters are kept.
        QTest::newRow("four wrong stay") << 4 << 12 << 2 << 3LL << 4 << 2 << QStringList{} << 3LL << 4;
        // At level 1, five wrong cannot go lower and 4 right are short of 20, so no row is
        // written.
        QTest::newRow("level 1 with five wrong and no margin: counters kept")
            << 4 << 20 << 1 << 4LL << 5 << 1 << QStringList{} << 4LL << 5;
        // The row text must show the whole 70000, which is why the right-answer columns are
        // qlonglong.
        QTest::newRow("right answers beyond 16 bits") << 5 << 18 << 1 << 70000LL << 0 << 2 << QStringList{"1/70000/0"}
                                                       << 0LL << 0;
        // Both limits at once at the top level 5: going down wins, from 5 to 4.
        QTest::newRow("the most wrong answers") << 5 << 18 << 5 << 100000LL << 32767 << 4
                                                << QStringList{"5/100000/32767"} << 0LL << 0;
    }

    void cambiaLivello()
    {
        QFETCH(int, top);
        QFETCH(int, margine);
        QFETCH(int, livello);
        QFETCH(qlonglong, esatti);
        QFETCH(int, errati);
        EsercizioProva es(parametri(top, margine));
        es.LivelloCorrente = livello;
        Brolle::Esatti = esatti;
        Brolle::Errati = errati;
        // The spies are made before the call so that signals emitted during CambiaLivello are
        // counted.
        QSignalSpy pannelli(&es, &CupExerciseFrame::pannelliCambiati);
        QSignalSpy segno(&es, &CupExerciseFrame::segnoLivello);
        es.CambiaLivello();
        QTEST(es.LivelloCorrente, "livelloDopo");
        QTEST(righe(), "righeScritte");
        // The cast matches the qlonglong column, which QTEST compares by type.
        QTEST(static_cast<qlonglong>(Brolle::Esatti), "esattiDopo");
        QTEST(Brolle::Errati, "erratiDopo");
        QVERIFY(!pannelli.isEmpty());          // panel 3 written changed or not
        QCOMPARE(segno.count(), 0);            // the menu's check mark stays
        // Panel 3 shows the level after the call whether or not it changed.
        QCOMPARE(es.pannello(3), QStringLiteral("Livello %1").arg(es.LivelloCorrente));
    }

    // The level menu: a row for the level that ends, the counters restart, a
    // new exercise at the chosen level, also when it is the level already played.
    void livelloDalMenu()
    {
        EsercizioProva es(parametri(4, 12));
        es.LivelloCorrente = 2;
        Brolle::Esatti = 3;
        Brolle::Errati = 1;
        QSignalSpy segno(&es, &CupExerciseFrame::segnoLivello);
        // Choosing the level already played still writes "2/3/1" and generates again at 2.
        es.mnuLiv_Click(2);
        // This row is "2/0/0" because the previous choice reset the counters.
        es.mnuLiv_Click(4);
        es.mnuLiv_Click(5); // no such item
        // Like item 5, level 0 adds no row, no "Genera" step and no signal, as the counts below
        // show.
        es.mnuLiv_Click(0);
        QCOMPARE(righe(), (QStringList{"2/3/1", "2/0/0"}));
        QCOMPARE(es.LivelloCorrente, 4);
        QCOMPARE(es.passi, (QStringList{"Genera@2", "Genera@4"}));
        // One segnoLivello per accepted choice; CambiaLivello emits none.
        QCOMPARE(segno.count(), 2);
        QCOMPARE(segno.last().at(0).toInt(), 4);
        QCOMPARE(Brolle::Esatti, 0LL);
        QCOMPARE(es.pannello(1), QStringLiteral("Esatti 0"));
        QCOMPARE(Brolle::EserciziEseguiti.riga(1)[0], QStringLiteral("Prova")); // the title stays
    }

    // "Esci" from level 2 with 3 right and 2 wrong: the row, the counters
    // kept, the row under it empty.
    void esci()
    {
        EsercizioProva es(parametri(6, 7));
        es.LivelloCorrente = 2;
        Brolle::Esatti = 3;
        Brolle::Errati = 2;
        // Esci writes the row but leaves the counters as they are.
        es.Esci();
        QCOMPARE(Brolle::EserciziEseguiti.riga(1), (TabellaRisultati::Riga{"Prova", "2", "3", "2"}));
        QCOMPARE(Brolle::EserciziEseguiti.NumeroEsercizi, 2);
        // Only one row is added, so the one after it stays empty.
        QCOMPARE(Brolle::EserciziEseguiti.riga(2), TabellaRisultati::Riga{});
        QCOMPARE(Brolle::Esatti, 3LL);
    }

    // A table with no room left records nothing more; levels still change.
    void tabellaPiena()
    {
        EsercizioProva es(parametri(6, 7));
        // The table starts at its last row.
        Brolle::EserciziEseguiti.NumeroEsercizi = TabellaRisultati::UltimaRiga;
        Brolle::Esatti = 7;
        es.CambiaLivello(); // row 500 is the last one written
        Brolle::Esatti = 7;
        // The level still rises to 3, but no row is added.
        es.CambiaLivello();
        Brolle::Esatti = 1;
        es.Esci();
        QCOMPARE(es.LivelloCorrente, 3);
        QCOMPARE(Brolle::EserciziEseguiti.riga(500)[1], QStringLiteral("1"));
        QCOMPARE(Brolle::EserciziEseguiti.NumeroEsercizi, TabellaRisultati::UltimaRiga);
        // RegistraRiga reports false once the table is full.
        QVERIFY(!es.RegistraRiga());
    }

    // The activation: level 1, counters 0, the movie, the exercise's own
    // step, the first exercise; a window that loads its movies itself skips it.
    void attivazione_data()
    {
        QTest::addColumn<bool>("filmato");
        QTest::addColumn<QStringList>("passi");
        // Order expected: the movie, the exercise's own step, then the first exercise at level 1.
        QTest::newRow("cup movie loaded") << true << QStringList{"Filmato", "Prima", "Genera@1"};
        QTest::newRow("movies loaded by the exercise") << false << QStringList{"Prima", "Genera@1"};
    }
    void attivazione()
    {
        QFETCH(bool, filmato);
        EsercizioProva es(parametri(5, 18));
        es.filmatoInAttivazione = filmato;
        // Stale level, counters and flag that the activation must overwrite or keep.
        es.LivelloCorrente = 3;
        es.RicaricaFilmato = true;
        Brolle::Esatti = 9;
        Brolle::Errati = 9;
        es.Apri();
        es.Attiva();
        QTEST(es.passi, "passi");
        QCOMPARE(es.LivelloCorrente, 1);
        QCOMPARE(Brolle::Esatti, 0LL);
        QCOMPARE(Brolle::Errati, 0);
        QVERIFY(es.RicaricaFilmato);     // activation leaves it
        QCOMPARE(righe(), QStringList{}); // the counters of the exercise before are not this one's
    }

    // Coming back from the gallery or the print dialog starts over; what was
    // answered before is kept as a row first, and nothing when nothing was.
    void riattivazioneRegistraLaRiga()
    {
        EsercizioProva es(parametri(6, 7));
        es.Apri();
        es.Attiva();
        es.Attiva(); // nothing answered
        QCOMPARE(righe(), QStringList{});
        es.mnuLiv_Click(3); // a level chosen and played: one row for level 1
        es.ContaEsatta();
        es.ContaErrata();
        // Reactivation writes the played counters as "3/1/1" before it goes back to level 1.
        es.Attiva();
        QCOMPARE(righe(), (QStringList{"1/0/0", "3/1/1"}));
        QCOMPARE(es.LivelloCorrente, 1);
        es.Esci();
        // Esci writes a row even with both counters at 0, which Attiva does not do.
        QCOMPARE(righe(), (QStringList{"1/0/0", "3/1/1", "1/0/0"}));
    }

    // FormEs2 builds an exercise after each level step, inside the one being built.
    void cambioAnnidato()
    {
        Brolle::Imp.PassaggioLivelli = true;
        EsercizioProva es(parametri(3, 7));
        es.generaDopoCambio = true;
        Brolle::Esatti = 7;
        // The expected "Cambio@2" below shows that the nested step taken during this choice left
        // the level at 1.
        es.mnuLiv_Click(1);
        Brolle::Esatti = 7;
        es.passi.clear();
        es.CambiaLivello();
        // With 7 of 7 the outer step raises the level to 2; there is no "Genera" entry, so the
        // step itself generates nothing, and the hook already sees the new level.
        QCOMPARE(es.passi, (QStringList{"Cambio@2", "GeneraInterno@2"}));
    }

    void contatori()
    {
        EsercizioProva es(parametri(6, 7));
        // The counter is set at its cap to check that ContaErrata does not go past it.
        Brolle::Errati = Brolle::MassimoContatore;
        es.ContaErrata();
        QCOMPARE(Brolle::Errati, Brolle::MassimoContatore);
        es.ContaEsatta();
        QCOMPARE(es.pannello(1), QStringLiteral("Esatti 1"));
        // Panel 2 shows the capped count, 32767.
        QCOMPARE(es.pannello(2), QStringLiteral("Errati 32767"));
    }

    // The reward movies: the entries named *.svg (any case, folders too); the
    // movie drawn from 1..count goes into the cup movie's scene.
    void premio_data()
    {
        QTest::addColumn<QStringList>("file");
        QTest::addColumn<QStringList>("cartelle");
        // The value scripted into RandomSource for the draw of the reward number.
        QTest::addColumn<double>("caso");
        QTest::addColumn<int>("conta");
        QTest::addColumn<QString>("filmato"); // empty: no reward
        // 0.7 over a count of 3 is expected to draw 3, a name with no file; the draw covers
        // 1..count and not the files actually present.
        QTest::newRow("1, 2 and 4: count 3, the missing 3 may be drawn")
            << QStringList{"1.svg", "2.SVG", "4.svg", "leggimi.txt"} << QStringList{} << 0.7 << 3 << "3.svg";
        QTest::newRow("a folder named like a movie counts")
            << QStringList{"1.svg"} << QStringList{"2.svg"} << 0.99 << 2 << "2.svg";
        QTest::newRow("empty folder: no reward") << QStringList{} << QStringList{} << 0.5 << 0 << "";
        // "-" stands for no animazioni folder at all.
        QTest::newRow("no folder: no reward") << QStringList{"-"} << QStringList{} << 0.5 << 0 << "";
    }
    void premio()
    {
        QFETCH(QStringList, file);
        QFETCH(QStringList, cartelle);
        QFETCH(double, caso);
        QFETCH(QString, filmato);
        QTemporaryDir programma;
        // The previous value is kept so the environment can be restored for the next rows.
        const QByteArray vecchia = qgetenv("LURENA_PROGRAM_DIR");
        qputenv("LURENA_PROGRAM_DIR", programma.path().toUtf8());
        const QString anim = programma.path() + QStringLiteral("/animazioni/");
        // Without this branch no animazioni folder is created.
        if (file != QStringList{"-"}) {
            QDir().mkpath(anim);
            for (const QString& f : file)
                AmbienteProva::scrivi(anim + f, "<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
            for (const QString& c : cartelle)
                QDir().mkpath(anim + c);
        }
        Scene scena;
        // The frame gets its own Scene so the movie it is given can be read back.
        EsercizioProva es({QStringLiteral("Vero - falso"), 6, 7, true});
        es.setScene(&scena);
        // Set to 2 so the test can see a shown reward reset it to 0.
        es.ContaFrasi = 2;
        QSignalSpy mostrato(&es, &CupExerciseFrame::premioMostrato);
        RandomSource::instance().script({caso});
        QTEST(CupExerciseFrame::ContaPremi(), "conta");
        const bool fatto = es.MostraPremio();
        // The environment and the random script are restored before any check, because a failing
        // QCOMPARE returns from the function at once.
        qputenv("LURENA_PROGRAM_DIR", vecchia);
        RandomSource::instance().script({});
        QCOMPARE(fatto, !filmato.isEmpty());
        // RicaricaFilmato is raised only when a reward was actually shown.
        QCOMPARE(es.RicaricaFilmato, fatto);
        QCOMPARE(mostrato.count(), fatto ? 1 : 0);
        QCOMPARE(es.ContaFrasi, fatto ? 0 : 2);
        if (fatto)
            QVERIFY2(scena.movie().endsWith(QStringLiteral("animazioni/") + filmato), qPrintable(scena.movie()));
        else
            QVERIFY(scena.movie().isEmpty());
    }
};

// The frame tests run without a GUI application, unlike the window tests.
QTEST_GUILESS_MAIN(TestCupExerciseFrame)
#include "tst_CupExerciseFrame.moc"
