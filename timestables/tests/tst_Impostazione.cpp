// SPDX-License-Identifier: GPL-3.0-or-later
#include "Aiuti.h"

#include <QtTest>

class TestImpostazione : public QObject
{
    Q_OBJECT

    static QList<double> valori(std::initializer_list<int> v)
    {
        // Turns each wanted draw x into the midpoint of the x-th tenth of the unit interval. For
        // example, 3 becomes (3 - 1 + 0.5) / 10 = 0.25 and 10 becomes 0.95, well inside their
        // tenths.
        QList<double> out;
        for (int x : v)
            out << (x - 1 + 0.5) / 10.0; // draws x
        return out;
    }

private slots:
    void mescolaScritta()
    {
        mdlApplicazione m;
        m.AzzeraTabelle();
        RandomSource rnd(7);
        // 3, 3, 1, 10, 3, then 45 draws of 5: only four distinct values.
        QList<double> v = valori({3, 3, 1, 10, 3});
        for (int i = 0; i < 45; ++i)
            v << 0.45;
        // From here on the source hands back these values in order, and scriptLeft() counts the
        // ones not yet taken.
        rnd.script(v);
        // Shuffle 1 fills Moltiplicatori. It keeps drawing until all 50 draws are used, even
        // though only four distinct values ever come.
        m.Mescola(1, rnd);
        QCOMPARE(rnd.scriptLeft(), 0); // exactly 50 draws
        // Slots 1 to 4 take the distinct values in order of first appearance (3, 1, 10, 5), with
        // the repeated 3s skipped. Slot 0 and slots 5 to 10 stay 0 because no fifth distinct value
        // came.
        const std::array<int, 11> atteso{0, 3, 1, 10, 5, 0, 0, 0, 0, 0, 0};
        QCOMPARE(m.Moltiplicatori, atteso);
        // Shuffle 1 leaves Tabelle untouched.
        QCOMPARE(m.Tabelle, (std::array<int, 11>{}));
        // Estratti is indexed by value: 5 was drawn, while 2 and 0 never were.
        QCOMPARE(m.Estratti[0], 0);
        QCOMPARE(m.Estratti[5], 1);
        QCOMPARE(m.Estratti[2], 0);
        // Into Tabelle for any other value; never 50 draws more than asked.
        v.clear();
        for (int i = 0; i < 50; ++i)
            v << ((i % 10) + 0.5) / 10.0;
        // All ten slots are filled after ten draws, yet 50 are still taken, so exactly this one
        // value must remain unread.
        v << 0.99;
        rnd.script(v);
        // Shuffle 2 writes Tabelle instead of Moltiplicatori.
        m.Mescola(2, rnd);
        QCOMPARE(rnd.scriptLeft(), 1);
        QCOMPARE(m.Tabelle, (std::array<int, 11>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    }

    void avvio_data()
    {
        QTest::addColumn<int>("modo");
        QTest::addColumn<int>("tabella");
        QTest::addColumn<QString>("riga3");
        QTest::addColumn<QString>("titolo1");
        QTest::addColumn<QString>("titolo2");
        // Table buttons are zero-based, so button 6 is table 7 and row 3 asks 7 x 3. In
        // numerazione, button 8 shows table 9 in the second title and leaves row 3 empty.
        QTest::newRow("di fila") << 1 << 6 << "7 x 3 = " << "Metti il risultato " << "";
        QTest::newRow("numerazione") << 3 << 8 << "" << "Scrivi la numerazione del " << "9";
    }
    void avvio()
    {
        QFETCH(int, modo);
        QFETCH(int, tabella);
        QFETCH(QString, riga3);
        QFETCH(QString, titolo1);
        QFETCH(QString, titolo2);
        mdlApplicazione m;
        // Inizializza builds the register path by appending Numbolario.txt to the given folder.
        m.Inizializza("/scuola");
        QCOMPARE(m.PercorsoRegistro, QStringLiteral("/scuola/Numbolario.txt"));
        m.NomeStudente = "Ada";
        m.Modo = modo;
        m.TentativiConcessi = 3;
        // Starting from LavoroFinito shows that Avvia resets the attempts left to
        // TentativiConcessi.
        m.TentativiRimasti = mdlApplicazione::LavoroFinito;
        RandomSource rnd(1);
        // A first argument of true asks for the list exercise rather than the grid.
        QCOMPARE(m.Avvia(true, tabella, rnd), mdlApplicazione::Avvio::Lista);
        QCOMPARE(m.TentativiRimasti, 3);
        // TabellaScelta is the button index plus one.
        QCOMPARE(m.TabellaScelta, tabella + 1);
        QCOMPARE(m.Tabelle[0], 0);
        QCOMPARE(m.Tabelle[10], tabella + 1);
        QCOMPARE(m.intestazione.righe[3], riga3);
        QCOMPARE(m.intestazione.titolo1, titolo1);
        QCOMPARE(m.intestazione.titolo2, titolo2);
        QCOMPARE(m.intestazione.msg, QStringLiteral("Hai a disposizione 3 tentativi"));
        EsercizioLista es(m);
        // Row i expects i times the chosen table, from 0 up to ten times it.
        for (int i = 0; i <= 10; ++i)
            QCOMPARE(es.righe[i].atteso, i * (tabella + 1));
        // The status line joins the mode word from ParolaModo with the attempts left.
        QCOMPARE(es.stato, mdlApplicazione::ParolaModo(modo) + "tentativi a disposizione: 3");
        QCOMPARE(es.studente, QStringLiteral("ATTENZIONE: Ada al lavoro! "));
    }

    void avvioRifiuti()
    {
        mdlApplicazione m;
        m.Inizializza("/tmp");
        RandomSource rnd(1);
        // Without a name, Avvia refuses before looking at the table, even when the table is valid.
        QCOMPARE(m.Avvia(true, 3, rnd), mdlApplicazione::Avvio::NomeMancante);
        m.NomeStudente = " "; // blanks only is a name
        // -1 means no table button was pressed; both the default mode and ASalti need one.
        QCOMPARE(m.Avvia(true, -1, rnd), mdlApplicazione::Avvio::NessunaNumbola);
        m.Modo = mdlApplicazione::ASalti;
        QCOMPARE(m.Avvia(true, -1, rnd), mdlApplicazione::Avvio::NessunaNumbola);
        m.Modo = mdlApplicazione::ACaso; // table buttons play no part
        QCOMPARE(m.Avvia(true, -1, rnd), mdlApplicazione::Avvio::Lista);
        // false asks for the grid, whose first header row then reads 0 x 0.
        QCOMPARE(m.Avvia(false, -1, rnd), mdlApplicazione::Avvio::Griglia);
        QCOMPARE(m.intestazione.righe[0], QStringLiteral("0 x 0 = "));
    }

    void aSaltiScritto()
    {
        mdlApplicazione m;
        Aiuti::allieva(m, mdlApplicazione::ASalti);
        RandomSource rnd(1);
        // Draws 4, 2, 9, then 4 over and over, so only three distinct multipliers come in the 50
        // draws.
        QList<double> v = valori({4, 2, 9});
        for (int i = 0; i < 47; ++i)
            v << 0.35; // 4 again
        rnd.script(v);
        // Button 1 is table 2.
        QCOMPARE(m.Avvia(true, 1, rnd), mdlApplicazione::Avvio::Lista);
        QCOMPARE(m.intestazione.righe[0], QStringLiteral("2 x 0 = "));
        QCOMPARE(m.intestazione.righe[1], QStringLiteral("2 x 4 = "));
        QCOMPARE(m.intestazione.righe[3], QStringLiteral("2 x 9 = "));
        QCOMPARE(m.intestazione.righe[4], QStringLiteral("2 x 0 = ")); // not reached: asks 0
        EsercizioLista es(m);
        QCOMPARE(es.righe[4].atteso, 0);
    }

    // The program's generator is seeded once: the two shuffles of "a caso"
    // must not repeat each other, even with a fixed seed.
    void aCasoNonSoloQuadrati()
    {
        // Set before each RandomSource is built in the loop, and the check must hold in all 20
        // rounds.
        qputenv("LURENA_SEED", "12345");
        for (int volta = 0; volta < 20; ++volta) {
            RandomSource rnd;
            mdlApplicazione m;
            Aiuti::allieva(m, mdlApplicazione::ACaso);
            QCOMPARE(m.Avvia(true, -1, rnd), mdlApplicazione::Avvio::Lista);
            // Counts the rows where table and multiplier agree; two shuffles reusing the same
            // sequence would make all ten match.
            int quadrati = 0;
            for (int i = 1; i <= 10; ++i)
                if (m.Tabelle[i] == m.Moltiplicatori[i])
                    ++quadrati;
            QVERIFY2(quadrati < 10, "every row asks a square");
            // Each header row shows the table times the multiplier of the same index.
            QCOMPARE(m.intestazione.righe[2],
                     QStringLiteral("%1 x %2 = ").arg(m.Tabelle[2]).arg(m.Moltiplicatori[2]));
        }
    }

    void grigieScritte()
    {
        mdlApplicazione m;
        Aiuti::allieva(m, mdlApplicazione::ASalti);
        RandomSource rnd(1);
        m.Avvia(false, -1, rnd);
        EsercizioGriglia es(m);
        QList<double> v;
        // Alternating 0.0 and 0.999 picks cells 1 and 120 over and over. The final 0.5 must stay
        // unread, which shows exactly 50 draws are made.
        for (int i = 0; i < 50; ++i)
            v << (i % 2 ? 0.999 : 0.0); // cells 1 and 120, again and again
        v << 0.5;
        rnd.script(v);
        QCOMPARE(es.AvviaOrologio(Aiuti::t0(), rnd), 0);
        QCOMPARE(rnd.scriptLeft(), 1);
        // A grey cell is also disabled, and only the two drawn cells turn grey.
        QVERIFY(es.caselle[1].grigia && !es.caselle[1].abilitata);
        QVERIFY(es.caselle[120].grigia);
        QVERIFY(!es.caselle[0].grigia);
        // Richiesti is 121 cells minus the two greys. Sbagliate starts equal to it and Giuste at
        // zero.
        QCOMPARE(m.Richiesti, 119);
        QCOMPARE(m.Sbagliate, 119);
        QCOMPARE(m.Giuste, 0);
        // The status text is compared verbatim, spacing included.
        QCOMPARE(es.stato, QStringLiteral("A salti ,tentativi a disposizione: 1"));
    }

    void grigieCasuali()
    {
        // With the real generator: at most 50 greys, never cell 0, and not
        // the same cells twice in a row.
        RandomSource rnd(99);
        QList<int> prima;
        for (int volta = 0; volta < 2; ++volta) {
            mdlApplicazione m;
            Aiuti::allieva(m, mdlApplicazione::ASalti);
            m.Avvia(false, -1, rnd);
            EsercizioGriglia es(m);
            es.AvviaOrologio(Aiuti::t0(), rnd);
            QList<int> grigie;
            for (int i = 0; i < 121; ++i)
                if (es.caselle[i].grigia)
                    grigie << i;
            // Repeated draws give fewer than 50 greys; with this seed there are more than 20.
            QVERIFY(grigie.size() > 20 && grigie.size() <= 50);
            QVERIFY(!grigie.contains(0));
            QCOMPARE(m.Richiesti, 121 - int(grigie.size()));
            // The same source serves both rounds, so the second round continues the sequence and
            // must grey other cells.
            QVERIFY(grigie != prima);
            prima = grigie;
        }
    }

    void grigliaAltriModi()
    {
        mdlApplicazione m;
        Aiuti::allieva(m, mdlApplicazione::Numerazione);
        RandomSource rnd(1);
        m.Avvia(false, -1, rnd);
        EsercizioGriglia es(m);
        es.AvviaOrologio(Aiuti::t0(), rnd);
        // Outside ASalti no cell is greyed, so all 121 cells are required.
        QCOMPARE(m.Richiesti, 121);
        QCOMPARE(es.stato, QStringLiteral("Numerazione ,tentativi a disposizione: 1"));
        QCOMPARE(es.studente, QStringLiteral("ATTENZIONE: Ada al lavoro!"));
        // The cell index is row * 11 + column, so cell 58 is row 5, column 3. It is tagged with
        // the product 15 and labelled with the operation.
        QCOMPARE(es.caselle[5 * 11 + 3].tag, QStringLiteral("15"));
        QCOMPARE(es.caselle[5 * 11 + 3].etichetta, QStringLiteral("5 x 3"));
    }
};

QTEST_GUILESS_MAIN(TestImpostazione)
#include "tst_Impostazione.moc"
