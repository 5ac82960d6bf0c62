// SPDX-License-Identifier: GPL-3.0-or-later
#include "EsercizioDescrivi.h"
#include "ProvaEsercizio.h"

#include <QTest>

using namespace ProvaEsercizio;

// Each test builds its own Scene and EsercizioDescrivi. apri opens the exercise on the scene with
// the draws from figura. The Modulo1 counters are compared as absolute values, so the tests depend
// on the state azzera leaves before each one.
class TestDescrivi : public QObject
{
    Q_OBJECT
    using E = EsercizioDescrivi;


private slots:
    void initTestCase() { prepara(); }
    void init() { azzera(); }

    void figuraMostrata()
    {
        Scene scene;
        E es;
        apri(es, scene, figura(4, 1, 0));
        QVERIFY(scene.operationLog().first().startsWith(QStringLiteral("Movie\t")));
        QVERIFY(scene.operationLog().first().endsWith(QStringLiteral("f6.swf")));
        const QStringList log = scene.operationLog().mid(1);
        // After the Movie line come 14 body operations, 3 hole operations and 1 line that shows
        // the figure clip: 18 in all.
        QCOMPARE(log.size(), 14 + 3 + 1);
        // Index 6 is the triangle body. The three earlier shapes each take a body line and a
        // shadow line, which fill indices 0 to 5.
        QCOMPARE(log.at(6), tsp("_root.f1.triangolo", 7, "1"));
        // Index 7 holds QualeOggetto and index 8 holds the colour. Colour 1 is written as 0000FF.
        QCOMPARE(log.at(8), setv("TestoColore.QualeColore", "0000FF"));
        // With 0 holes, all three hole clips are cleared from buchi3 down to buchi1. The figure
        // clip itself is shown last.
        QCOMPARE(log.mid(14), QStringList({tsp("_root.f1.buchi3", 7, "0"), tsp("_root.f1.buchi2", 7, "0"),
                                           tsp("_root.f1.buchi1", 7, "0"), tsp("_root.f1", 7, "1")}));
        QCOMPARE(es.PercorsoClip, QString());
        // The right pictures: triangle Image2(3), blue Image3(0), no hole Image4(0).
        QCOMPARE(es.indiceGiusto(E::RigaForme), 3);
        QCOMPARE(es.indiceGiusto(E::RigaColori), 0);
        QCOMPARE(es.indiceGiusto(E::RigaBuchi), 0);
    }

    // Rows answered in any order fill the slots from the left; wrong clicks
    // only count; "avanti" comes with the third row.
    void righeESlot()
    {
        Scene scene;
        E es;
        // The figure is shape 2, colour 3, 2 holes. The right indices are 1 for shapes, 2 for
        // colours and 2 for holes. Shapes and colours count from index 0 for value 1; holes use
        // the value itself.
        apri(es, scene, figura(2, 3, 2));
        // The log is cleared so the final check sees only what the clicks below send.
        scene.clearLog();
        // With colour 3, index 2 is the right one, so indices 0 and 1 are both wrong clicks.
        es.clic(E::RigaColori, 0);
        es.clic(E::RigaColori, 1);
        QCOMPARE(Modulo1::Errati, 2);
        QVERIFY(es.rigaVisibile(E::RigaColori));
        QCOMPARE(es.Risposte, 0);
        es.clic(E::RigaColori, 2);
        QVERIFY(!es.rigaVisibile(E::RigaColori));
        es.clic(E::RigaColori, 2); // a hidden row takes no click
        QCOMPARE(Modulo1::Esatti, 1);
        es.clic(E::RigaBuchi, 2);
        QVERIFY(!es.avantiAbilitato());
        es.clic(E::RigaForme, 1);
        QVERIFY(es.avantiAbilitato());
        // The colour row was answered first, so it takes slot 0 even though RigaForme is listed
        // before it.
        QCOMPARE(es.risposta(0).riga, int(E::RigaColori));
        QCOMPARE(es.risposta(0).indice, 2);
        QCOMPARE(es.risposta(1).riga, int(E::RigaBuchi));
        QCOMPARE(es.risposta(2).riga, int(E::RigaForme));
        QCOMPARE(es.risposta(2).indice, 1);
        QCOMPARE(Modulo1::Esatti, 3);
        QCOMPARE(Modulo1::Errati, 2);
        QVERIFY(scene.operationLog().isEmpty());                   // the figure stays as it is

        // These queued draws are for the next figure; scriptRimasto returning 0 afterwards shows
        // avanti used all of them.
        script(figura(1, 1, 1));
        es.avanti();
        QVERIFY(!es.avantiAbilitato());
        QCOMPARE(es.Risposte, 0);
        for (int riga = 0; riga < 3; ++riga) {
            QVERIFY(es.rigaVisibile(riga));
            QCOMPARE(es.risposta(riga).riga, -1);
        }
        QCOMPARE(es.Forma, 1);
        es.avanti(); // disabled: nothing
        QCOMPARE(scriptRimasto(), 0);
    }

    void fuoriIntervallo()
    {
        Scene scene;
        E es;
        apri(es, scene, figura(1, 1, 1));
        // Index 3 is past the three colour pictures and -1 is before the first. Row 3 is past the
        // three rows. None of these clicks counts as right or wrong.
        es.clic(E::RigaColori, 3);
        es.clic(E::RigaForme, -1);
        es.clic(3, 0);
        QCOMPARE(Modulo1::Errati + Modulo1::Esatti, 0);
    }
};

QTEST_GUILESS_MAIN(TestDescrivi)
#include "tst_Descrivi.moc"
