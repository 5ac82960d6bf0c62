// SPDX-License-Identifier: GPL-3.0-or-later
#include "AmbienteProva.h"
#include "FormEs7Logic.h"
#include "RandomSource.h"
#include "Scene.h"
#include "StatoBrolle.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace Brolle;

// "Indovina chi?" and "Elimina gli intrusi" without their windows: the
// exercise build, the judging by mouse and by scanning, the reading of the
// clues with a fake clock, the level change.
class TestIndovinaChiEsercizi : public QObject
{
    Q_OBJECT

    AmbienteProva ambiente;
    // Owns the twelve scenes whose raw pointers are handed to the logic. Each prepara destroys and
    // rebuilds them.
    std::vector<std::unique_ptr<Scene>> scene;
    // A fake clock read by the logic through l.orologio; the tests move it by hand.
    qint64 orologio = 0;

    // State and settings are reset before Apri and Attiva, so the exercise is built from them.
    // Seed 7 makes the line-up repeatable. Modes above 0 use the scanning frame instead of the
    // mouse.
    void prepara(FormEs7Logic& l, int modalita, int livello = 1, bool parlato = false)
    {
        AvviaStato();
        Imp.SuoniAttivi = false;
        Imp.ModalitaInput = modalita;
        Imp.ParlatoAttivo = parlato;
        Imp.PassaggioLivelli = false;
        RandomSource::instance().seed(7);
        EserciziEseguiti.iniziaEsercizio(QStringLiteral("prova"));
        scene.clear();
        QList<Scene*> s;
        // Twelve scenes match the largest line-up, so every level has one scene per cup.
        for (int i = 0; i < 12; ++i) {
            scene.push_back(std::make_unique<Scene>());
            s << scene.back().get();
        }
        l.setScene(s);
        orologio = 0;
        // The lambda captures this, so each change to orologio in a test is seen by the logic.
        l.orologio = [this] { return orologio; };
        l.Apri();
        l.Attiva();
        if (livello != 1)
            l.mnuLiv_Click(livello);
    }

private slots:
    // The clues fit the described cup, and every cup in use is pushed.
    void costruzione_data()
    {
        QTest::addColumn<int>("livello");
        for (int l = 1; l <= 5; ++l)
            QTest::addRow("%d", l) << l;
    }
    void costruzione()
    {
        QFETCH(int, livello);
        FormEs7Logic l(false);
        prepara(l, 0, livello);
        const int n = NumeroBrolle(livello);
        QCOMPARE(l.Visibile.size(), n);
        QCOMPARE(l.Schieramento.brolle.size(), n);
        QVERIFY(l.Schieramento.descritta >= 0 && l.Schieramento.descritta < n);
        const Brolla& d = l.Schieramento.brolle[l.Schieramento.descritta];
        for (int k = 1; k <= 7; ++k)
            QCOMPARE(l.Indizi.perAttributo[k - 1], Indizio(k, d, Imp.TabellaColori));
        // Only the first n scenes receive operations; scenes beyond the level's cup count stay
        // untouched.
        for (int i = 0; i < 12; ++i)
            QCOMPARE(!scene[size_t(i)]->operationLog().isEmpty(), i < n);
    }

    void indovinaMouse()
    {
        FormEs7Logic l(false);
        prepara(l, 0, 3);
        const int d = l.Schieramento.descritta;
        // Level 3 has six cups, so wrapping d + 1 gives a cup other than the described one.
        const int altra = (d + 1) % 6;
        l.FSCommand(altra);
        QVERIFY(!l.Visibile[altra]);
        QCOMPARE(Errati, 1);
        l.FSCommand(altra); // nothing there any more
        QCOMPARE(Errati, 1);
        l.FSCommand(d);
        QCOMPARE(Esatti, 1LL);
        QVERIFY(l.NuovoAbilitato);
        QVERIFY(l.RiquadroSuDescritta);
        // Once the exercise is solved, further clicks add no error.
        l.FSCommand((d + 2) % 6);
        QCOMPARE(Errati, 1);
        QSignalSpy clown(&l, &FormEs7Logic::pagliaccio);
        l.Command1_Click0();
        QCOMPARE(clown.size(), 1);
        QVERIFY(!l.NuovoAbilitato);
    }

    void indovinaScansione()
    {
        FormEs7Logic l(false);
        prepara(l, 3, 5);
        const int d = l.Schieramento.descritta;
        QVERIFY(l.Riquadro);
        QCOMPARE(l.IndiceScansione, 0);
        l.IndiceScansione = (d + 1) % 12;
        // In scanning mode, choosing the same wrong cup twice counts two errors and leaves it
        // shown.
        l.Scegli();
        l.Scegli();
        QCOMPARE(Errati, 2);
        QVERIFY(l.Visibile[(d + 1) % 12]);
        l.IndiceScansione = d;
        l.Scegli();
        QCOMPARE(Esatti, 1LL);
        QVERIFY(l.NuovoEvidenziato);
        // After the right choice only the described cup remains shown, so forward and row down
        // keep the frame on it.
        QCOMPARE(std::count(l.Visibile.begin(), l.Visibile.end(), true), 1);
        l.Avanti();
        l.RigaGiu();
        QCOMPARE(l.IndiceScansione, d);
        l.FSCommand(d); // the mouse does nothing in modes 1-3
        QCOMPARE(Esatti, 1LL);
    }

    void intrusiMouse_data()
    {
        QTest::addColumn<int>("livello");
        QTest::newRow("1") << 1;
        QTest::newRow("5") << 5;
    }
    void intrusiMouse()
    {
        QFETCH(int, livello);
        // With true, the described cup is the one to keep. Choosing it counts an error and leaves
        // it shown, while choosing every other cup counts n - 1 right answers.
        FormEs7Logic l(true);
        prepara(l, 0, livello);
        const int d = l.Schieramento.descritta;
        const int n = NumeroBrolle(livello);
        l.FSCommand(d);
        QCOMPARE(Errati, 1);
        QVERIFY(l.Visibile[d]);
        for (int i = 0; i < n; ++i)
            if (i != d)
                l.FSCommand(i);
        QCOMPARE(Esatti, (long long)(n - 1));
        QVERIFY(l.NuovoAbilitato);
        l.FSCommand(d); // after the solution it still counts wrong
        QCOMPARE(Errati, 2);
        QVERIFY(l.NuovoAbilitato);
    }

    // Removing with the frame: choosing again on a removed cup does nothing;
    // a row move over an emptied column ends and leaves the frame.
    void intrusiScansione()
    {
        FormEs7Logic l(true);
        prepara(l, 1, 5);
        const int d = l.Schieramento.descritta;
        // This is the column next to d's, wrapping 3 to 0, so it never holds d. Its cups in rows 0
        // to 2 sit at colonna + 4r.
        const int colonna = (d % 4 + 1) % 4;
        for (int r = 0; r < 3; ++r) {
            l.IndiceScansione = colonna + 4 * r;
            l.Scegli();
            // The second Scegli on a removed cup adds nothing, so the totals stay 3 right and 0
            // wrong.
            l.Scegli();
        }
        QCOMPARE(Esatti, 3LL);
        QCOMPARE(Errati, 0);
        l.IndiceScansione = colonna;
        // The column is empty now, so the row move ends with the frame still in place.
        l.RigaGiu();
        QCOMPARE(l.IndiceScansione, colonna);
        l.Avanti();
        QVERIFY(l.Visibile[l.IndiceScansione]);
    }

    // "Elimina gli intrusi" with speech, modes 1-3: the saucer clue at once,
    // then one clue per pass plus three seconds, quicker as cups go; the
    // reading stops when the exercise is solved.
    void letturaIntrusi()
    {
        FormEs7Logic l(true);
        QSignalSpy parla(&l, &FormEs7Logic::parla);
        prepara(l, 2, 1, true);
        // Pace 4 gives 1000 ms per standing cup, as RitmoLettura computes.
        Imp.VelocitaScansione = 4;
        QVERIFY(parla.size() >= 1);
        QCOMPARE(parla.last().at(0).toString(), l.Indizi.perAttributo[0]);
        parla.clear();
        const int d = l.Schieramento.descritta;
        QList<qint64> quando;
        for (orologio = 100; orologio <= 9000; orologio += 100) {
            l.Passo(orologio);
            if (!parla.isEmpty()) {
                quando << orologio;
                parla.clear();
            }
        }
        // Two cups standing: 2 x 1000 + 3000 ms.
        QCOMPARE(quando, (QList<qint64>{5000}));
        // Level 1 has cups 0 and 1 only, so 1 - d is the other cup, the one to remove.
        l.IndiceScansione = 1 - d;
        l.Scegli();
        QVERIFY(l.NuovoEvidenziato);
        for (; orologio <= 30000; orologio += 100)
            l.Passo(orologio);
        QVERIFY(parla.isEmpty());
    }

    void letturaIndovina()
    {
        FormEs7Logic l(false);
        QSignalSpy parla(&l, &FormEs7Logic::parla);
        prepara(l, 1, 1, true);
        parla.clear();
        for (orologio = 100; orologio <= 32000; orologio += 100)
            l.Passo(orologio);
        // Over 32 seconds, eight signals come: the first is attribute 1's clue and the eighth an
        // empty string.
        QCOMPARE(parla.size(), 8);
        QCOMPARE(parla[0].at(0).toString(), l.Indizi.perAttributo[0]);
        QCOMPARE(parla[7].at(0).toString(), QString());
    }

    void cambioLivello()
    {
        FormEs7Logic l(true);
        prepara(l, 0, 5);
        Imp.PassaggioLivelli = true;
        // With level passing on, 18 right answers at level 5 leave the level at 5. Five errors at
        // level 2 then drop it to level 1, which has two cups.
        Esatti = 18;
        l.GeneraEsercizio();
        QCOMPARE(l.LivelloCorrente, 5);
        l.mnuLiv_Click(2);
        Errati = 5;
        l.GeneraEsercizio();
        QCOMPARE(l.LivelloCorrente, 1);
        QCOMPARE(l.Visibile.size(), 2);
    }
};

QTEST_GUILESS_MAIN(TestIndovinaChiEsercizi)
#include "tst_IndovinaChiEsercizi.moc"
