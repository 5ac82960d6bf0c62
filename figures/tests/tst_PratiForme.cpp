// SPDX-License-Identifier: GPL-3.0-or-later
#include "EsercizioPratiForme.h"
#include "HostDiProva.h"
#include "RandomSource.h"

#include <QTest>

class TestPratiForme : public QObject
{
    Q_OBJECT

    // The draws of one figure.
    static QList<double> figura(int forma, int colore, int buchi)
    {
        return {per(4, forma - 1), per(3, colore - 1), per(4, buchi)};
    }

private slots:
    void init() { TimedWait::setScale(0); }

    void etichetteDistinte()
    {
        Scene scene;
        RandomSource r(1);
        HostDiProva host;
        EsercizioPratiForme es(&scene, r, &host);
        // shape 3, 3 again (taken: drawn again), 1, 4, 1 and 3 (taken), 2
        r.script(QList<double>{per(4, 2), per(4, 2), per(4, 0), per(4, 3), per(4, 0), per(4, 2), per(4, 1)}
                 + figura(2, 1, 0));
        es.avvia();
        QCOMPARE(es.FormaPrato[1], short(3));
        QCOMPARE(es.FormaPrato[2], short(1));
        QCOMPARE(es.FormaPrato[3], short(4));
        QCOMPARE(es.FormaPrato[4], short(2));
        QCOMPARE(r.scriptLeft(), 0);
        // Label 1 shows the rectangle only, its marks hidden, then the label itself.
        const QStringList c1 = operazioniSu(scene, QStringLiteral("_root.c1"));
        QCOMPARE(c1, QStringList({tsp("_root.c1.no", 7, "0"), tsp("_root.c1.colore", 7, "0"),
                                  tsp("_root.c1.tondo", 7, "0"), tsp("_root.c1.quadrato", 7, "0"),
                                  tsp("_root.c1.rettangolo", 7, "1"), tsp("_root.c1.triangolo", 7, "0"),
                                  tsp("_root.c1", 7, "1")}));
        // The first figure: f1 at the presentation point, scale 70, body and holes.
        const QStringList f1 = operazioniSu(scene, QStringLiteral("_root.f1"));
        QCOMPARE(f1.mid(0, 4), QStringList({tsp("_root.f1", 2, "70"), tsp("_root.f1", 3, "70"),
                                            tsp("_root.f1", 0, "260"), tsp("_root.f1", 1, "300")}));
        QCOMPARE(f1.size(), 4 + 13 + 3); // the colour assignment names no clip
        QCOMPARE(es.Forma, short(2));
        QCOMPARE(es.ContaForma[2], short(1));
        QCOMPARE(es.PercorsoClip, QString());
        QVERIFY(scene.operationLog().endsWith(setv("TestoRiabilita.QualeColore", "_root.prato4")));
    }

    void rispostaGiustaNelPosto()
    {
        Scene scene;
        RandomSource r(1);
        HostDiProva host;
        EsercizioPratiForme es(&scene, r, &host);
        // meadow 2 carries shape 3
        r.script(QList<double>{per(4, 0), per(4, 2), per(4, 1), per(4, 3)} + figura(3, 2, 1));
        es.avvia();
        r.script(figura(1, 1, 0)); // the next figure
        scene.clearLog();
        es.FSCommand(QStringLiteral("prato2"), QString());
        const QStringList log = scene.operationLog();
        QCOMPARE(log.mid(0, 8),
                 QStringList({setv("QualeOggetto", "_root.prato2"),
                              setv("TestoDisabilita.QualeColore", "_root.prato2"),
                              tsp("_root.f1", 2, "25"), tsp("_root.f1", 3, "25"),
                              tsp("_root.f1", 1, "140"), tsp("_root.f1", 0, "335"),
                              tsp("_root.f1.bocca", 10, "0"), tsp("_root.f2", 2, "70")}));
        QCOMPARE(host.eventi, QStringList({"esatta appartiene", "pausa 1"}));
        QCOMPARE(es.NumeroZembrino, short(2));
        QCOMPARE(es.coordinata(4, 6, 2), 180);
        QCOMPARE(es.coordinata(3, 4, 1), 285);
    }

    void rispostaSbagliata()
    {
        Scene scene;
        RandomSource r(1);
        HostDiProva host;
        EsercizioPratiForme es(&scene, r, &host);
        r.script(QList<double>{per(4, 0), per(4, 1), per(4, 2), per(4, 3)} + figura(4, 3, 3));
        es.avvia();
        scene.clearLog();
        es.FSCommand(QStringLiteral("prato1"), QString());
        QCOMPARE(scene.operationLog(),
                 QStringList({setv("QualeOggetto", "_root.prato1"),
                              setv("TestoDisabilita.QualeColore", "_root.prato1"),
                              tsp("_root.f1.bocca", 10, "180"), setv("QualeOggetto", "_root.prato1"),
                              setv("TestoRiabilita.QualeColore", "_root.prato1")}));
        QCOMPARE(host.eventi, QStringList({"errata", "pausa 1"}));
        QCOMPARE(es.NumeroZembrino, short(1));
    }

    void fineEsercizio_data()
    {
        QTest::addColumn<QList<int>>("forme");
        QTest::addColumn<int>("figure");
        QTest::newRow("six squares") << QList<int>{2, 2, 2, 2, 2, 2} << 6;
        QTest::newRow("ten figures") << QList<int>{1, 2, 3, 4, 1, 2, 3, 4, 1, 2} << 10;
    }
    void fineEsercizio()
    {
        QFETCH(QList<int>, forme);
        QFETCH(int, figure);
        Scene scene;
        RandomSource r(1);
        HostDiProva host;
        EsercizioPratiForme es(&scene, r, &host);
        // meadow k has shape k
        r.script(QList<double>{per(4, 0), per(4, 1), per(4, 2), per(4, 3)} + figura(forme[0], 1, 0));
        es.avvia();
        for (int i = 0; i < figure; ++i) {
            if (i + 1 < figure)
                r.script(figura(forme[i + 1], 1, 0));
            else
                r.script({per(4, 3), per(4, 2), per(4, 1), per(4, 0), per(4, 0), per(4, 0), per(4, 0)});
            QCOMPARE(es.NumeroZembrino, short(i + 1));
            es.FSCommand(QStringLiteral("prato") + QString::number(forme[i]), QString());
        }
        QCOMPARE(host.esatti, figure);
        QCOMPARE(host.eventi.mid(host.eventi.size() - 3), QStringList({"esatta appartiene", "pausa 1", "pausa 2"}));
        // Off stage, then new labels and figure 1 again.
        const QStringList log = scene.operationLog();
        QVERIFY(log.contains(tsp("_root.f10", 0, "-300")));
        QCOMPARE(es.FormaPrato[1], short(4));
        QCOMPARE(es.NumeroZembrino, short(1));
        QCOMPARE(es.ContaForma[1], short(1));
        QCOMPARE(es.ContaForma[2], short(0));
        QCOMPARE(r.scriptLeft(), 0);
    }

    // Commands during the pause after a judged answer are not judged; numbers
    // outside the meadows, or before the first figure stands, are ignored.
    void comandiIgnorati()
    {
        Scene scene;
        RandomSource r(1);
        HostDiProva host;
        EsercizioPratiForme es(&scene, r, &host);
        es.FSCommand(QStringLiteral("prato1"), QString());
        QVERIFY(scene.operationLog().isEmpty());
        r.script(QList<double>{per(4, 0), per(4, 1), per(4, 2), per(4, 3)} + figura(1, 1, 0));
        es.avvia();
        r.script(figura(2, 1, 0));
        scene.clearLog();
        host.duranteLaPausa = [&] {
            QVERIFY(es.inPausa());
            es.FSCommand(QStringLiteral("prato3"), QString());
        };
        es.FSCommand(QStringLiteral("prato1"), QString());
        QCOMPARE(host.eventi, QStringList({"esatta appartiene", "pausa 1"}));
        QVERIFY(operazioniSu(scene, QStringLiteral("_root.prato3")).size() == 2); // only re-enabled
        for (const char* c : {"prato0", "prato5", "prato9", "pratox"}) {
            scene.clearLog();
            es.FSCommand(QLatin1String(c), QString());
            QVERIFY2(scene.operationLog().isEmpty(), c);
        }
        QCOMPARE(host.errati, 0);
    }
};

QTEST_GUILESS_MAIN(TestPratiForme)
#include "tst_PratiForme.moc"
