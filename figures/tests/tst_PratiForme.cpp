// SPDX-License-Identifier: GPL-3.0-or-later
#include "EsercizioPratiForme.h"
#include "ProvaEsercizio.h"

#include <QTest>

using namespace ProvaEsercizio;

// Tests EsercizioPratiForme, whose four meadows each carry a distinct shape, and where a figure is
// dragged onto the meadow of its shape.
class TestPratiForme : public QObject
{
    Q_OBJECT

    static QList<double> prati(int a, int b, int c, int d)
    {
        return {per(4, a - 1), per(4, b - 1), per(4, c - 1), per(4, d - 1)};
    }

private slots:
    void initTestCase() { prepara(); }
    void init() { azzera(); }

    // A shape already taken by a meadow is drawn again. The seven values give 3, then a rejected
    // 3, then 1, 4, a rejected 1, a rejected 3, and finally 2, so the meadows get 3, 1, 4 and 2.
    void etichetteDistinte()
    {
        Scene scene;
        EsercizioPratiForme es;
        // shape 3, 3 again (taken: drawn again), 1, 4, 1 and 3 (taken), 2
        apri(es, scene, QList<double>{per(4, 2), per(4, 2), per(4, 0), per(4, 3), per(4, 0), per(4, 2), per(4, 1)}
                            + figura(2, 1, 0));
        QCOMPARE(es.FormaPrato[1], 3);
        QCOMPARE(es.FormaPrato[2], 1);
        QCOMPARE(es.FormaPrato[3], 4);
        QCOMPARE(es.FormaPrato[4], 2);
        // Every queued value was consumed, so the repeats really were redrawn, not skipped.
        QCOMPARE(scriptRimasto(), 0);
        // Label 1 shows the rectangle only, its marks hidden, then the label itself.
        QCOMPARE(operazioniSu(scene, QStringLiteral("_root.c1")),
                 QStringList({tsp("_root.c1.no", 7, "0"), tsp("_root.c1.colore", 7, "0"),
                              tsp("_root.c1.tondo", 7, "0"), tsp("_root.c1.quadrato", 7, "0"),
                              tsp("_root.c1.rettangolo", 7, "1"), tsp("_root.c1.triangolo", 7, "0"),
                              tsp("_root.c1", 7, "1")}));
        // The first figure: f1 at the presentation point, scale 70, body and holes.
        const QStringList f1 = operazioniSu(scene, QStringLiteral("_root.f1"));
        // The figure on show answers drags (its clip may have been placed before).
        QCOMPARE(f1.mid(0, 6), QStringList({tsp("_root.f1", 2, "70"), tsp("_root.f1", 3, "70"),
                                            tsp("_root.f1", 0, "260"), tsp("_root.f1", 1, "300"),
                                            setv("QualeOggetto", "_root.f1"),
                                            setv("TestoRiabilita.QualeColore", "_root.f1")}));
        // 22 operations touch f1 in all: the 6 checked above, 13 for the body and holes, and 3
        // more.
        QCOMPARE(f1.size(), 6 + 13 + 3); // the colour assignment names no clip
        // The presented square is counted once in ContaForma. PercorsoClip is still empty because
        // nothing has been dragged yet.
        QCOMPARE(es.Forma, 2);
        QCOMPARE(es.ContaForma[2], 1);
        QCOMPARE(es.PercorsoClip, QString());
        // Presentation ends by re-enabling the meadows, and the last one re-enabled is meadow 4.
        QVERIFY(scene.operationLog().endsWith(setv("TestoRiabilita.QualeColore", "_root.prato4")));
    }

    void rispostaGiustaNelPosto()
    {
        Scene scene;
        EsercizioPratiForme es;
        // prati(1, 3, 2, 4) gives meadow 2 shape 3, so the rectangle figure belongs there and
        // prato2 is the right answer.
        apri(es, scene, prati(1, 3, 2, 4) + figura(3, 2, 1)); // meadow 2 carries shape 3
        script(figura(1, 1, 0));                               // the next figure
        scene.clearLog();
        es.FSCommand(QStringLiteral("prato2"), QString());
        // The placed figure answers nothing more.
        QCOMPARE(scene.operationLog().mid(0, 10),
                 QStringList({setv("QualeOggetto", "_root.prato2"),
                              setv("TestoDisabilita.QualeColore", "_root.prato2"),
                              tsp("_root.f1", 2, "25"), tsp("_root.f1", 3, "25"),
                              tsp("_root.f1", 1, "140"), tsp("_root.f1", 0, "335"),
                              setv("QualeOggetto", "_root.f1"), setv("TestoDisabilita.QualeColore", "_root.f1"),
                              tsp("_root.f1.bocca", 10, "0"), tsp("_root.f2", 2, "70")}));
        QCOMPARE(Modulo1::Esatti, 1);
        QCOMPARE(ultimoSuono(), QStringLiteral("appartiene.wav"));
        QCOMPARE(es.NumeroZembrino, 2);
        // coordinata is pinned at two argument sets. Any change to its formula moves where figures
        // are placed.
        QCOMPARE(es.coordinata(4, 6, 2), 180);
        QCOMPARE(es.coordinata(3, 4, 1), 285);
    }

    // After a wrong answer the figure stays where it is. The meadow is disabled, the mouth turns
    // to 180, and the meadow is re-enabled only when the pause ends. During the pause only the two
    // disabling operations have touched prato1.
    void rispostaSbagliata()
    {
        Scene scene;
        EsercizioPratiForme es;
        apri(es, scene, prati(1, 2, 3, 4) + figura(4, 3, 3));
        scene.clearLog();
        duranteLaPausa([&] { QCOMPARE(operazioniSu(scene, "_root.prato1").size(), 2); });
        es.FSCommand(QStringLiteral("prato1"), QString());
        QCOMPARE(scene.operationLog(),
                 QStringList({setv("QualeOggetto", "_root.prato1"),
                              setv("TestoDisabilita.QualeColore", "_root.prato1"),
                              tsp("_root.f1.bocca", 10, "180"), setv("QualeOggetto", "_root.prato1"),
                              setv("TestoRiabilita.QualeColore", "_root.prato1")}));
        QCOMPARE(Modulo1::Errati, 1);
        QCOMPARE(ultimoSuono(), QStringLiteral("no.wav"));
        QCOMPARE(es.NumeroZembrino, 1);
    }

    // Both rows end the exercise with their last answer: one after six figures of the same shape,
    // the other after ten mixed figures.
    void fineEsercizio_data()
    {
        QTest::addColumn<QList<int>>("forme");
        QTest::newRow("six squares") << QList<int>{2, 2, 2, 2, 2, 2};
        QTest::newRow("ten figures") << QList<int>{1, 2, 3, 4, 1, 2, 3, 4, 1, 2};
    }
    void fineEsercizio()
    {
        QFETCH(QList<int>, forme);
        Scene scene;
        EsercizioPratiForme es;
        // prati(1, 2, 3, 4) makes meadow k carry shape k, so the answer for a figure of shape s is
        // simply "prato" followed by s.
        apri(es, scene, prati(1, 2, 3, 4) + figura(forme[0], 1, 0)); // meadow k has shape k
        for (int i = 0; i < forme.size(); ++i) {
            const bool ultima = i + 1 == forme.size();
            // The last queued values feed the next exercise: reversed meadow shapes, then a round
            // figure.
            script(ultima ? prati(4, 3, 2, 1) + figura(1, 1, 0) : figura(forme[i + 1], 1, 0));
            QCOMPARE(es.NumeroZembrino, i + 1);
            if (ultima) // the figures leave the stage only after the pauses
                duranteLaPausa([&] { QVERIFY(!scene.operationLog().contains(tsp("_root.f10", 0, "-300"))); });
            es.FSCommand(QStringLiteral("prato") + QString::number(forme[i]), QString());
        }
        QCOMPARE(Modulo1::Esatti, int(forme.size()));
        // Off stage, then new labels and figure 1 again.
        QVERIFY(scene.operationLog().contains(tsp("_root.f10", 0, "-300")));
        QVERIFY(scene.operationLog().contains(tsp("_root.f10", 1, "-300")));
        // The restarted exercise reads prati(4, 3, 2, 1), so meadow 1 now has shape 4. ContaForma
        // was cleared: only the new round figure is counted, and no square is.
        QCOMPARE(es.FormaPrato[1], 4);
        QCOMPARE(es.NumeroZembrino, 1);
        QCOMPARE(es.ContaForma[1], 1);
        QCOMPARE(es.ContaForma[2], 0);
        QCOMPARE(scriptRimasto(), 0);
    }

    // Commands during the pause after a judged answer are not judged; numbers
    // outside the meadows, or before the first figure stands, are ignored.
    void comandiIgnorati()
    {
        Scene scene;
        EsercizioPratiForme es;
        es.setScene(&scene);
        // Apri alone, with no queued values, presents no figure, so the prato1 that follows has
        // nothing to judge and changes nothing.
        es.Apri();
        es.FSCommand(QStringLiteral("prato1"), QString());
        QVERIFY(scene.operationLog().isEmpty());
        apri(es, scene, prati(1, 2, 3, 4) + figura(1, 1, 0));
        script(figura(2, 1, 0));
        scene.clearLog();
        // The pause follows the right prato1. The prato3 sent during it is dropped, and meadow 3
        // only gets the re-enabling pair when the pause ends.
        duranteLaPausa([&] {
            QVERIFY(es.inPausaRisposta());
            es.FSCommand(QStringLiteral("prato3"), QString());
        });
        es.FSCommand(QStringLiteral("prato1"), QString());
        QCOMPARE(Modulo1::Esatti, 1);
        QCOMPARE(operazioniSu(scene, QStringLiteral("_root.prato3")).size(), 2); // only re-enabled
        // Numbers outside meadows 1 to 4, and a suffix that is not a number, change nothing and
        // add no wrong answer.
        for (const char* c : {"prato0", "prato5", "prato9", "pratox"}) {
            scene.clearLog();
            es.FSCommand(QLatin1String(c), QString());
            QVERIFY2(scene.operationLog().isEmpty(), c);
        }
        QCOMPARE(Modulo1::Errati, 0);
    }
};

QTEST_GUILESS_MAIN(TestPratiForme)
#include "tst_PratiForme.moc"
