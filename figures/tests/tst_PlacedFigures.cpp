// SPDX-License-Identifier: GPL-3.0-or-later
#include "EsercizioPratiCaratteristica.h"
#include "EsercizioPratiForme.h"
#include "Form1Logic.h"
#include "ProvaEsercizio.h"

#include <QtTest>
#include <memory>

using namespace ProvaEsercizio;

// In the windows where placed figures stay on the stage, a placed figure
// dragged onto a house or meadow answers nothing: only the figure on show is
// judged.  Played on the real movies with the mouse.
class TestPlacedFigures : public QObject
{
    Q_OBJECT

    struct Caso
    {
        std::unique_ptr<ExerciseLogic> esercizio;
        QList<double> estrazioni; // the start: first figure right on `giusto`
        QList<double> seconda;    // the second figure, right on `bersaglio`
        QString giusto;
        QString bersaglio;
    };

    static Caso caso(int finestra)
    {
        Caso c;
        switch (finestra) {
        case 1: // roofs blue, red, yellow; a blue figure, then a red one
            c.esercizio = std::make_unique<Form1Logic>();
            c.estrazioni = QList<double>{per(3, 0), per(3, 1), per(3, 2)} + figura(2, 1, 1);
            c.seconda = figura(3, 2, 2);
            c.giusto = QStringLiteral("_root.casa1");
            c.bersaglio = QStringLiteral("_root.casa2");
            break;
        case 2: // meadows of shapes 1, 3, 2, 4; a rectangle, then a round one
            c.esercizio = std::make_unique<EsercizioPratiForme>();
            c.estrazioni = QList<double>{per(4, 0), per(4, 2), per(4, 1), per(4, 3)} + figura(3, 2, 1);
            c.seconda = figura(1, 1, 0);
            c.giusto = QStringLiteral("_root.prato2");
            c.bersaglio = QStringLiteral("_root.prato1");
            break;
        default: // "is round": a round figure, then a square one
            c.esercizio = std::make_unique<EsercizioPratiCaratteristica>();
            c.estrazioni = QList<double>{per(10, 0)} + figura(1, 3, 2);
            c.seconda = figura(2, 1, 0);
            c.giusto = QStringLiteral("_root.prato1");
            c.bersaglio = QStringLiteral("_root.prato2");
            break;
        }
        return c;
    }

    static void trascina(Scene& scene, const QString& clip, const QString& su)
    {
        const QPointF da = scene.clipTransform(clip).map(QPointF(0, 0)) + QPointF(0, -2);
        const QPointF a = scene.clipBounds(su).center();
        scene.mousePress(da);
        scene.mouseMove((da + a) / 2);
        scene.mouseMove(a);
        scene.mouseRelease(a);
    }

    static int giudizi(const Scene& scene)
    {
        int n = 0;
        for (const QString& riga : scene.operationLog())
            n += riga.startsWith(QStringLiteral("FSCommand")) ||
                         riga.contains(QStringLiteral("TestoDisabilita"))
                     ? 1
                     : 0;
        return n;
    }

private slots:
    void initTestCase() { prepara(); }
    void init() { azzera(); }

    void figuraPosataNonRisponde_data()
    {
        QTest::addColumn<int>("finestra");
        QTest::newRow("Le tre case") << 1;
        QTest::newRow("I prati delle forme") << 2;
        QTest::newRow("I prati ha o non ha") << 3;
    }
    void figuraPosataNonRisponde()
    {
        QFETCH(int, finestra);
        Caso c = caso(finestra);
        Scene scene;
        connect(&scene, &Scene::FSCommand, c.esercizio.get(), &ExerciseLogic::FSCommand);
        apri(*c.esercizio, scene, c.estrazioni);
        QVERIFY(!scene.isEmpty());
        QCOMPARE(c.esercizio->NumeroZembrino, 1);

        // The first figure, dragged with the mouse onto its right place.
        script(c.seconda);
        trascina(scene, QStringLiteral("_root.f1"), c.giusto);
        QCOMPARE(Modulo1::Esatti, 1);
        QCOMPARE(c.esercizio->NumeroZembrino, 2);
        QVERIFY(!scene.isClipEnabled(QStringLiteral("_root.f1")));
        QVERIFY(scene.isClipEnabled(QStringLiteral("_root.f2")));

        // The placed figure dragged onto the place of the figure on show:
        // nothing is raised, judged or counted, and nothing moves.
        scene.clearLog();
        const double x = scene.clipProperty(QStringLiteral("_root.f1"), Scene::X);
        trascina(scene, QStringLiteral("_root.f1"), c.bersaglio);
        QCOMPARE(giudizi(scene), 0);
        QCOMPARE(scene.operationLog(), QStringList());
        QCOMPARE(Modulo1::Esatti, 1);
        QCOMPARE(Modulo1::Errati, 0);
        QCOMPARE(c.esercizio->NumeroZembrino, 2);
        QCOMPARE(scene.clipProperty(QStringLiteral("_root.f1"), Scene::X), x);

        // The figure on show still answers the same drag.
        script(figura(4, 3, 3));
        trascina(scene, QStringLiteral("_root.f2"), c.bersaglio);
        QVERIFY(giudizi(scene) > 0);
        QCOMPARE(Modulo1::Esatti, 2);
        QVERIFY(!scene.isClipEnabled(QStringLiteral("_root.f2")));
        QVERIFY(scene.isClipEnabled(QStringLiteral("_root.f3")));
    }

    // A new exercise reuses the clips: the first figure on show answers again.
    void nuovoEsercizioRiabilita()
    {
        Scene scene;
        EsercizioPratiForme es;
        connect(&scene, &Scene::FSCommand, &es, &ExerciseLogic::FSCommand);
        apri(es, scene, QList<double>{per(4, 0), per(4, 1), per(4, 2), per(4, 3)} + figura(1, 1, 0));
        script(figura(1, 2, 0));
        es.FSCommand(QStringLiteral("prato1"), QString());
        QVERIFY(!scene.isClipEnabled(QStringLiteral("_root.f1")));
        es.TogliZembrini();
        script(QList<double>{per(4, 0), per(4, 1), per(4, 2), per(4, 3)} + figura(2, 2, 0));
        es.GeneraEsercizio();
        QCOMPARE(es.NumeroZembrino, 1);
        QVERIFY(scene.isClipEnabled(QStringLiteral("_root.f1")));
    }
};

QTEST_GUILESS_MAIN(TestPlacedFigures)
#include "tst_PlacedFigures.moc"
