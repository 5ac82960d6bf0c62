// SPDX-License-Identifier: GPL-3.0-or-later
#include "EsercizioPratiCaratteristica.h"
#include "ProvaEsercizio.h"

#include <QTest>

using namespace ProvaEsercizio;

// Tests EsercizioPratiCaratteristica, where each figure either has or lacks one characteristic and
// goes to meadow 1 or 2. The rules are checked through the static haCaratteristica and through the
// running exercise: what it shows on its two labels, a full round of ten figures, and the commands
// it must not judge.
class TestPratiCaratteristica : public QObject
{
    Q_OBJECT


private slots:
    void initTestCase() { prepara(); }
    // QTest calls init before every test function and every data row. Tests below compare
    // Modulo1::Esatti and Errati with exact counts, so nothing from an earlier row may carry over.
    void init() { azzera(); }

    // Each row gives a characteristic number c, a figure as shape, colour and hole count, and
    // whether that figure has the characteristic. Rows come in pairs of yes and no for the same c,
    // so each characteristic is checked from both sides. For example, c 8 holds for one hole but
    // not for none or two.
    void caratteristiche_data()
    {
        QTest::addColumn<int>("c");
        QTest::addColumn<int>("forma");
        QTest::addColumn<int>("colore");
        QTest::addColumn<int>("buchi");
        QTest::addColumn<bool>("ha");
        QTest::newRow("1 round") << 1 << 1 << 2 << 0 << true;
        QTest::newRow("1 square") << 1 << 2 << 1 << 0 << false;
        QTest::newRow("2 square") << 2 << 2 << 3 << 1 << true;
        QTest::newRow("3 rectangle") << 3 << 3 << 3 << 3 << true;
        QTest::newRow("4 triangle") << 4 << 4 << 1 << 2 << true;
        QTest::newRow("4 round") << 4 << 1 << 1 << 2 << false;
        QTest::newRow("5 blue") << 5 << 4 << 1 << 0 << true;
        QTest::newRow("6 red") << 6 << 2 << 2 << 0 << true;
        QTest::newRow("6 yellow") << 6 << 2 << 3 << 0 << false;
        QTest::newRow("7 yellow") << 7 << 1 << 3 << 1 << true;
        QTest::newRow("8 one hole") << 8 << 1 << 1 << 1 << true;
        QTest::newRow("8 no hole") << 8 << 1 << 1 << 0 << false;
        QTest::newRow("8 two holes") << 8 << 1 << 1 << 2 << false;
        QTest::newRow("9 two holes") << 9 << 3 << 2 << 2 << true;
        QTest::newRow("10 three holes") << 10 << 3 << 2 << 3 << true;
        QTest::newRow("10 no hole") << 10 << 3 << 2 << 0 << false;
    }
    // The answer of haCaratteristica must match the exercise's own choice of meadow. The first
    // scripted value, per(10, c - 1), is the one that makes the exercise pick characteristic c, as
    // the check on Caratteristica shows.
    void caratteristiche()
    {
        QFETCH(int, c);
        QFETCH(int, forma);
        QFETCH(int, colore);
        QFETCH(int, buchi);
        QFETCH(bool, ha);
        QCOMPARE(EsercizioPratiCaratteristica::haCaratteristica(c, forma, colore, buchi), ha);
        // The same through the exercise: the meadow is settled at presentation.
        Scene scene;
        EsercizioPratiCaratteristica es;
        apri(es, scene, QList<double>{per(10, c - 1)} + figura(forma, colore, buchi));
        QCOMPARE(es.Caratteristica, c);
        // A figure with the characteristic belongs in meadow 1 and one without it in meadow 2. In
        // the "1 square" row, ha is false, so PratoGiusto is 2, ContaPrato[2] is 1 and
        // ContaPrato[1] stays 0.
        QCOMPARE(es.PratoGiusto, ha ? 1 : 2);
        QCOMPARE(es.ContaPrato[ha ? 1 : 2], 1);
        QCOMPARE(es.ContaPrato[ha ? 2 : 1], 0);
    }

    // Under the sixth characteristic, both labels get the same sequence of operations. The only
    // difference is the "no" mark, set to "1" on c2 and "0" on c1. All shape and hole marks get
    // "0", the colour part gets "1", and the label itself comes last.
    void etichetteColore()
    {
        Scene scene;
        EsercizioPratiCaratteristica es;
        apri(es, scene, QList<double>{per(10, 5)} + figura(1, 1, 0));
        for (int m = 1; m <= 2; ++m) {
            const QString L = QStringLiteral("_root.c%1").arg(m);
            QCOMPARE(operazioniSu(scene, L),
                     QStringList({tsp(L + ".no", 7, m == 2 ? "1" : "0"), tsp(L + ".tondo", 7, "0"),
                                  tsp(L + ".quadrato", 7, "0"), tsp(L + ".rettangolo", 7, "0"),
                                  tsp(L + ".triangolo", 7, "0"), setv("QualeOggetto", L + ".colore"),
                                  tsp(L + ".colore", 7, "1"), tsp(L + ".buchi1", 7, "0"),
                                  tsp(L + ".buchi2", 7, "0"), tsp(L + ".buchi3", 7, "0"),
                                  tsp(L, 7, "1")}));
        }
        const QStringList log = scene.operationLog();
        // A colour is sent as a pair of variables: QualeOggetto names the target, and the very
        // next operation sets TestoColore.QualeColore to the colour. That is why the colour is
        // looked up right after the log entry naming c1.colore.
        const int i = log.indexOf(setv("QualeOggetto", "_root.c1.colore"));
        QCOMPARE(log.at(i + 1), setv("TestoColore.QualeColore", "FF0000"));
    }

    // Ten figures of one meadow: the tenth in slot 10; the exercise ends after
    // exactly ten right answers, whatever the wrong ones.
    void dieciFigure_data()
    {
        QTest::addColumn<int>("prato");
        QTest::addColumn<QString>("x");
        QTest::newRow("meadow 1") << 1 << "160";
        QTest::newRow("meadow 2") << 2 << "440";
    }
    // Under characteristic 1, a round figure (shape 1) belongs in meadow 1 and a rectangle (shape
    // 3) in meadow 2. Each row therefore presents figures whose right meadow is the row's prato.
    void dieciFigure()
    {
        QFETCH(int, prato);
        QFETCH(QString, x);
        Scene scene;
        EsercizioPratiCaratteristica es;
        // characteristic 1 (round): round figures belong to meadow 1
        const int forma = prato == 1 ? 1 : 3;
        apri(es, scene, QList<double>{per(10, 0)} + figura(forma, 1, 0));
        for (int i = 1; i <= 10; ++i) {
            // 3 - prato gives the other meadow (1 becomes 2, 2 becomes 1). NumeroZembrino still
            // equals i afterwards, which shows a wrong answer never moves on to the next figure.
            es.FSCommand(QStringLiteral("prato%1").arg(3 - prato), QString()); // wrong first
            QCOMPARE(es.NumeroZembrino, i);
            // The values are queued before the right answer uses them. For rounds 1 to 9 they are
            // just the next figure. After the tenth, they hold a new characteristic, per(10, 8),
            // which gives 9, and a square with two holes.
            script(i < 10 ? figura(forma, 2, 1) : QList<double>{per(10, 8)} + figura(2, 2, 2));
            // Clearing the log here makes the indices 4 and 5 count from the operations of the
            // right answer.
            scene.clearLog();
            es.FSCommand(QStringLiteral("prato%1").arg(prato), QString());
            if (i == 10) {
                // The tenth figure ends at 200 on property 1 for both meadows. On property 0 it
                // gets 160 or 440, which is the one value that depends on the meadow.
                QCOMPARE(scene.operationLog().at(4), tsp("_root.f10", 1, "200"));
                QCOMPARE(scene.operationLog().at(5), tsp("_root.f10", 0, x));
            }
        }
        QCOMPARE(Modulo1::Esatti, 10);
        QCOMPARE(Modulo1::Errati, 10);
        // After ten right answers a new round begins with the scripted characteristic 9. The
        // counter is back at 1, and the new square with two holes is counted once, in meadow 1.
        QCOMPARE(es.Caratteristica, 9);
        QCOMPARE(es.NumeroZembrino, 1);
        QCOMPARE(es.PratoGiusto, 1);
        QCOMPARE(es.ContaPrato[1], 1);
        QCOMPARE(es.ContaPrato[2], 0);
        // Figures placed earlier are sent to -300 when the round ends.
        QVERIFY(scene.operationLog().contains(tsp("_root.f7", 1, "-300")));
    }

    void comandiIgnorati()
    {
        Scene scene;
        EsercizioPratiCaratteristica es;
        apri(es, scene, QList<double>{per(10, 0)} + figura(1, 1, 0));
        // The lambda runs during the pause that follows the next judged answer. The prato1 sent
        // there must not be scored, which is why Esatti stays 0.
        duranteLaPausa([&] { es.FSCommand(QStringLiteral("prato1"), QString()); });
        // Under characteristic 1 a round figure belongs in meadow 1, so prato2 is the one judged
        // answer here, and it is wrong.
        es.FSCommand(QStringLiteral("prato2"), QString()); // wrong: the pause runs
        QCOMPARE(Modulo1::Esatti, 0);
        QCOMPARE(Modulo1::Errati, 1);
        QCOMPARE(es.NumeroZembrino, 1);
        // prato0 and prato3 lie outside the two meadows, and "prato" carries no number. None of
        // them may touch the scene or the counts.
        for (const char* c : {"prato0", "prato3", "prato"}) {
            scene.clearLog();
            es.FSCommand(QLatin1String(c), QString());
            QVERIFY2(scene.operationLog().isEmpty(), c);
        }
        QCOMPARE(Modulo1::Errati, 1);
    }
};

QTEST_GUILESS_MAIN(TestPratiCaratteristica)
#include "tst_PratiCaratteristica.moc"
