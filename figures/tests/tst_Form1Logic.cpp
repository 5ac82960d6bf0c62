// SPDX-License-Identifier: GPL-3.0-or-later
#include "Form1Logic.h"
#include "Modulo1.h"
#include "RandomSource.h"
#include "Scene.h"
#include "TimedWait.h"

#include <QSet>
#include <QtTest>

namespace {
// Draws that give a figure of the shape, colour and holes asked.
QList<double> figure(int forma, int colore, int buchi)
{
    // Each draw lies 0.01 inside the band for its value. Shapes use quarters, colours use thirds
    // and holes use quarters. For example, forma 3 gives 0.51 and buchi 2 gives 0.51.
    return {(forma - 1) / 4.0 + 0.01, (colore - 1) / 3.0 + 0.01, buchi / 4.0 + 0.01};
}
// Draws that give house 1, 2, 3 the colours c1, c2, c3 (a permutation).
QList<double> roofs(int c1, int c2, int c3)
{
    // There is one draw per house, in thirds. The three colours must differ for the roofs to come
    // out as given.
    return {(c1 - 1) / 3.0 + 0.01, (c2 - 1) / 3.0 + 0.01, (c3 - 1) / 3.0 + 0.01};
}
QString prop(const QString& clip, int p, int v)
{
    return QStringLiteral("TSetProperty\t%1\t%2\t%3").arg(clip).arg(p).arg(v);
}
QString var(const QString& n, const QString& v)
{
    return QStringLiteral("SetVariable\t%1\t%2").arg(n, v);
}
} // namespace

class TestForm1Logic : public QObject
{
    Q_OBJECT
    Scene* scene = nullptr;
    Form1Logic* logic = nullptr;

    // A new exercise with roofs blue, red, yellow and the first figure given.
    void start(int forma, int colore, int buchi)
    {
        // Roof draws come before figure draws, matching the order GeneraEsercizio paints them. The
        // log is then cleared, so each test sees only what its own commands send.
        RandomSource::instance().script(roofs(1, 2, 3) + figure(forma, colore, buchi));
        logic->LeggiCoordinateCase();
        logic->GeneraEsercizio();
        scene->clearLog();
    }
    // The log from the last command on.
    QStringList sinceCommand() const
    {
        // Scans back to the last FSCommand line and returns what follows it. If there is none, i
        // ends at -1 and the whole log is returned.
        const QStringList log = scene->operationLog();
        int i = log.size() - 1;
        while (i >= 0 && !log[i].startsWith("FSCommand"))
            --i;
        return log.mid(i + 1);
    }

private slots:
    // With scale 0 the pauses after answers take no real time. The pause tests still see queued
    // zero timers fire inside a pause.
    void initTestCase() { TimedWait::setScale(0); }

    void init()
    {
        // Modulo1 holds static state that outlives each test, so colours, texts, counters and
        // sounds are set again every time.
        Modulo1::Colori[1] = "0000FF";
        Modulo1::Colori[2] = "FF0000";
        Modulo1::Colori[3] = "FFFF00";
        Modulo1::TestoEsatti = "Esatti: ";
        Modulo1::TestoErrati = "Errati: ";
        Modulo1::Esatti = 0;
        Modulo1::Errati = 0;
        Modulo1::SuoniAttivi = false;
        scene = new Scene;
        logic = new Form1Logic;
        logic->setScene(scene);
        // Commands raised on the scene reach the logic only through this connection.
        connect(scene, &Scene::FSCommand, logic, &ExerciseLogic::FSCommand);
        logic->Apri();
        // Set before Attiva so the movie path it loads is predictable, as the activation test
        // checks.
        qputenv("LURENA_PROGRAM_DIR", QByteArray("/nonexistent/zembrini"));
        RandomSource::instance().script(roofs(1, 2, 3) + figure(1, 1, 0));
        logic->Attiva(); // opens the movie and starts: commands are judged from now on
        scene->clearLog();
    }
    void cleanup()
    {
        delete logic;
        delete scene;
        // An empty script after each test keeps unused draws from leaking into the next one.
        RandomSource::instance().script({});
    }

    void newExercisePaintsRoofsAndShowsFirstFigure()
    {
        // The second draw repeats the first colour and is drawn again.
        RandomSource::instance().script(QList<double>{0.9, 0.95, 0.1, 0.5} + figure(2, 3, 1));
        logic->LeggiCoordinateCase();
        logic->GeneraEsercizio();
        QCOMPARE(logic->ColoreCasa[1], QString("FFFF00"));
        QCOMPARE(logic->ColoreCasa[2], QString("0000FF"));
        QCOMPARE(logic->ColoreCasa[3], QString("FF0000"));
        const QStringList log = scene->operationLog();
        QCOMPARE(log.mid(0, 6), (QStringList{
            var("QualeOggetto", "_root.casa1.tetto"), var("TestoColore.QualeColore", "FFFF00"),
            var("QualeOggetto", "_root.casa2.tetto"), var("TestoColore.QualeColore", "0000FF"),
            var("QualeOggetto", "_root.casa3.tetto"), var("TestoColore.QualeColore", "FF0000")}));
        // Property 2 is the X scale and property 0 is X, as the real-movie test reads them back.
        // The figure starts at full scale.
        QCOMPARE(log.mid(6, 4), (QStringList{prop("_root.f1", 2, 100), prop("_root.f1", 3, 100),
                                             prop("_root.f1", 0, 100), prop("_root.f1", 1, 250)}));
        QCOMPARE(log.mid(10, 2), (QStringList{var("QualeOggetto", "_root.f1"),
                                              var("TestoRiabilita.QualeColore", "_root.f1")}));
        // 6 roof lines, 4 placement lines, 2 re-enable lines for the figure, 14 body lines, 3 hole
        // lines, then 2 re-enable lines for each of the three houses.
        QCOMPARE(log.size(), 6 + 4 + 2 + 14 + 3 + 6);
        QCOMPARE(log.last(), var("TestoRiabilita.QualeColore", "_root.casa3"));
        QCOMPARE(logic->NumeroZembrino, 1);
        // The first figure has colour 3, so ContaColore counts one figure of that colour.
        QCOMPARE(logic->ContaColore[3], 1);
    }

    void roofsAlwaysDistinct()
    {
        // Repeated 200 times with unscripted draws. Whatever comes out, the three roofs must use
        // each colour exactly once.
        for (int i = 0; i < 200; ++i) {
            logic->GeneraEsercizio();
            const QSet<QString> set{logic->ColoreCasa[1], logic->ColoreCasa[2], logic->ColoreCasa[3]};
            QCOMPARE(set, (QSet<QString>{"0000FF", "FF0000", "FFFF00"}));
        }
    }

    void rightAnswerPlacesFigure_data()
    {
        QTest::addColumn<int>("colore");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        // These are the place coordinates of the first figure to enter each house.
        QTest::newRow("blue, house 1") << 1 << 50 << 152;
        QTest::newRow("red, house 2") << 2 << 405 << 147;
        QTest::newRow("yellow, house 3") << 3 << 410 << 340;
    }
    void rightAnswerPlacesFigure()
    {
        QFETCH(int, colore);
        QFETCH(int, x);
        QFETCH(int, y);
        start(1, colore, 0);
        RandomSource::instance().script(figure(2, 1, 1));
        // The house number equals the figure's colour, so this is the right answer.
        scene->raiseCommand("casa" + QString::number(colore), "");
        const QString h = "_root.casa" + QString::number(colore);
        const QStringList ops = sinceCommand();
        // The house is disabled and the figure is shrunk to 25 and moved to its place. The figure
        // is disabled, and its mouth (property 10) is set to 0.
        QCOMPARE(ops.mid(0, 9), (QStringList{
            var("QualeOggetto", h), var("TestoDisabilita.QualeColore", h),
            prop("_root.f1", 2, 25), prop("_root.f1", 3, 25), prop("_root.f1", 1, y), prop("_root.f1", 0, x),
            var("QualeOggetto", "_root.f1"), var("TestoDisabilita.QualeColore", "_root.f1"),
            prop("_root.f1.bocca", 10, 0)}));
        // Then the next figure at full size.
        QCOMPARE(ops.mid(9, 4), (QStringList{prop("_root.f2", 2, 100), prop("_root.f2", 3, 100),
                                             prop("_root.f2", 0, 100), prop("_root.f2", 1, 250)}));
        QCOMPARE(Modulo1::Esatti, 1);
        QCOMPARE(Modulo1::Errati, 0);
        QCOMPARE(logic->NumeroZembrino, 2);
    }

    void secondFigureOfAColourTakesPlaceTwo()
    {
        // Two colour-2 figures go to house 2. The second lands at 440,147 instead of the first
        // place at 405,147.
        start(1, 2, 0);
        RandomSource::instance().script(figure(3, 2, 2));
        scene->raiseCommand("casa2", "");
        RandomSource::instance().script(figure(1, 1, 0));
        scene->raiseCommand("casa2", "");
        QVERIFY(sinceCommand().contains(prop("_root.f2", 0, 440)));
        QVERIFY(sinceCommand().contains(prop("_root.f2", 1, 147)));
    }

    void wrongAnswerTurnsMouthAndReenables()
    {
        // A colour-1 figure is sent to house 3. The house is disabled only during the answer, the
        // mouth turns 180 and the house is re-enabled. The figure number does not advance.
        start(4, 1, 3);
        scene->raiseCommand("casa3", "");
        QCOMPARE(sinceCommand(), (QStringList{
            var("QualeOggetto", "_root.casa3"), var("TestoDisabilita.QualeColore", "_root.casa3"),
            prop("_root.f1.bocca", 10, 180),
            var("QualeOggetto", "_root.casa3"), var("TestoRiabilita.QualeColore", "_root.casa3")}));
        QCOMPARE(Modulo1::Errati, 1);
        QCOMPARE(Modulo1::Esatti, 0);
        QCOMPARE(logic->NumeroZembrino, 1);
        // The right house then places it, mouth upright again.
        RandomSource::instance().script(figure(1, 1, 1));
        scene->raiseCommand("casa1", "");
        QVERIFY(sinceCommand().contains(prop("_root.f1.bocca", 10, 0)));
        QCOMPARE(Modulo1::Esatti, 1);
    }

    void sixOfOneColourEndTheExercise()
    {
        start(1, 2, 0);
        for (int i = 1; i <= 6; ++i) {
            // The next five figures stay colour 2. When the sixth fills house 2 the exercise
            // restarts, so its answer scripts new roofs (3, 1, 2) and a new first figure.
            if (i < 6)
                RandomSource::instance().script(figure(1 + i % 4, 2, i % 4));
            else
                RandomSource::instance().script(roofs(3, 1, 2) + figure(2, 3, 1));
            scene->raiseCommand("casa2", "");
        }
        const QStringList ops = sinceCommand();
        QVERIFY(ops.contains(prop("_root.f6", 0, 475)));
        QVERIFY(ops.contains(prop("_root.f6", 1, 107)));
        for (int n = 1; n <= 10; ++n) {
            // On restart, all ten figure clips are moved to -300,-300. The per-colour counts start
            // again: colour 2 is back to 0, and colour 3 is 1 from the new first figure.
            QVERIFY(ops.contains(prop("_root.f" + QString::number(n), 0, -300)));
            QVERIFY(ops.contains(prop("_root.f" + QString::number(n), 1, -300)));
        }
        QCOMPARE(logic->ColoreCasa[1], QString("FFFF00"));
        QCOMPARE(logic->NumeroZembrino, 1);
        QCOMPARE(logic->ContaColore[2], 0);
        QCOMPARE(logic->ContaColore[3], 1);
        QCOMPARE(ops.last(), var("TestoRiabilita.QualeColore", "_root.casa3"));
        QCOMPARE(Modulo1::Esatti, 6);
    }

    void tenFiguresEndTheExercise()
    {
        start(1, 1, 0);
        for (int i = 1; i <= 10; ++i) {
            // Figure i has colour (i-1)%3+1 and is answered with its own house, so every answer is
            // right. The tenth right answer restarts the exercise.
            const int colour = (i - 1) % 3 + 1;
            const int next = i % 3 + 1;
            if (i < 10)
                RandomSource::instance().script(figure(1, next, 0));
            else
                RandomSource::instance().script(roofs(2, 3, 1) + figure(1, 1, 0));
            QCOMPARE(logic->NumeroZembrino, i);
            scene->raiseCommand("casa" + QString::number(colour), "");
        }
        QVERIFY(sinceCommand().contains(prop("_root.f10", 0, -300)));
        QCOMPARE(logic->NumeroZembrino, 1);
        QCOMPARE(logic->ColoreCasa[1], QString("FF0000"));
        QCOMPARE(Modulo1::Esatti, 10);
    }

    // A command given while the pause after an answer runs is not judged: no
    // disable, no count, no mouth turned.
    void commandsDuringAnswerPauseAreNotJudged()
    {
        start(1, 2, 0);
        RandomSource::instance().script(figure(1, 1, 0));
        // This zero timer fires inside the pause that follows the casa2 answer. It raises casa1
        // while the first answer is still running.
        QTimer::singleShot(0, scene, [this] { scene->raiseCommand("casa1", ""); });
        scene->raiseCommand("casa2", "");
        const QStringList log = scene->operationLog();
        // Everything logged after the nested command must show no judging: no disabled house, no
        // turned mouth and no extra count.
        const int nested = log.indexOf("FSCommand\tcasa1\t");
        QVERIFY(nested > 0);
        QVERIFY(!log.mid(nested).contains(var("TestoDisabilita.QualeColore", "_root.casa1")));
        QVERIFY(!log.mid(nested).contains(prop("_root.f1.bocca", 10, 180)));
        QCOMPARE(Modulo1::Errati, 0);
        QCOMPARE(Modulo1::Esatti, 1);
        QCOMPARE(logic->NumeroZembrino, 2);
    }

    void commandOutOfRangeIgnored_data()
    {
        QTest::addColumn<QString>("command");
        // Only casa1 to casa3 are judged. These commands log nothing after the FSCommand line and
        // change no counter.
        QTest::newRow("house 4") << "casa4";
        QTest::newRow("house 9") << "casa9";
        QTest::newRow("house 0") << "casa0";
        QTest::newRow("no digit") << "casa";
    }
    void commandOutOfRangeIgnored()
    {
        QFETCH(QString, command);
        start(1, 1, 0);
        scene->raiseCommand(command, "");
        QCOMPARE(sinceCommand(), QStringList());
        QCOMPARE(Modulo1::Errati, 0);
        QCOMPARE(Modulo1::Esatti, 0);
    }

    // The window is closed during the pause: the handler takes no step after it.
    void closedDuringPauseTouchesNothing_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("right") << "casa1";
        QTest::newRow("wrong") << "casa2";
    }
    void closedDuringPauseTouchesNothing()
    {
        QFETCH(QString, command);
        start(1, 1, 0);
        // Chiudi runs inside the answer pause. After the pause, the handler must neither re-enable
        // the house nor show the next figure.
        QTimer::singleShot(0, scene, [this] { logic->Chiudi(); });
        scene->raiseCommand(command, "");
        const QStringList ops = sinceCommand();
        QVERIFY(!ops.contains(var("TestoRiabilita.QualeColore", "_root.casa2")));
        QVERIFY(!ops.contains(prop("_root.f2", 0, 100)));
        QCOMPARE(logic->NumeroZembrino, 1);
        // A closed window judges nothing more.
        scene->raiseCommand("casa1", "");
        QCOMPARE(sinceCommand(), QStringList());
    }

    // The window object itself goes away during the pause.
    void destroyedDuringPauseDoesNotCrash()
    {
        start(1, 1, 0);
        // The logic is deleted inside the pause of a wrong answer. Errati is already 1 because the
        // answer was counted before the pause.
        QTimer::singleShot(0, scene, [this] {
            delete logic;
            logic = nullptr;
        });
        scene->raiseCommand("casa2", "");
        QVERIFY(!logic);
        QCOMPARE(Modulo1::Errati, 1);
    }

    // With the real movie: every clip the exercise addresses exists, and a
    // figure placed in its house can no more be dragged.
    void realMovie()
    {
        // Reads the movie from LURENA_SOURCE_DATA, so that variable must point at the data folder.
        scene->setMovie(qEnvironmentVariable("LURENA_SOURCE_DATA") + "/swf/f1.swf");
        QVERIFY(!scene->isEmpty());
        start(2, 3, 2);
        for (const char* c : {"casa1", "casa2", "casa3", "casa1.tetto", "casa2.tetto", "casa3.tetto"})
            QVERIFY2(scene->hasClip(QLatin1String(c)), c);
        for (int n = 1; n <= 10; ++n)
            for (const char* sub : {"", ".tondo", ".quadrato", ".rettangolo", ".triangolo", ".ombratondo",
                                       ".ombraquadrato", ".ombrarettangolo", ".ombratriangolo", ".arti",
                                       ".artit", ".occhi", ".occhit", ".buchi1", ".buchi2", ".buchi3", ".bocca"})
                QVERIFY2(scene->hasClip("_root.f" + QString::number(n) + QLatin1String(sub)),
                         qPrintable("_root.f" + QString::number(n) + QLatin1String(sub)));
        // roofs(1, 2, 3) paints house 3 yellow. figure(2, ...) shows the square and hides the
        // round body.
        QCOMPARE(scene->clipColour("casa3.tetto"), QColor("#FFFF00"));
        QVERIFY(scene->isClipVisible("_root.f1.quadrato"));
        QVERIFY(!scene->isClipVisible("_root.f1.tondo"));
        QVERIFY(scene->isClipEnabled("_root.f1"));
        RandomSource::instance().script(figure(1, 1, 0));
        scene->raiseCommand("casa3", "");
        QVERIFY(!scene->isClipEnabled("_root.f1"));
        QVERIFY(scene->isClipEnabled("_root.f2"));
        // A colour-3 figure goes into house 3 at X 410, scaled to 25, as in the right-answer data.
        QCOMPARE(scene->clipProperty("_root.f1", Scene::X), 410.0);
        QCOMPARE(scene->clipProperty("_root.f1", Scene::XScale), 25.0);
    }

    void countersNeverWrap()
    {
        start(1, 1, 0);
        // Both counters start at the maximum. One wrong and one right answer must leave them at
        // 32767, and the panel text must show that value.
        Modulo1::Esatti = Modulo1::MassimoContatore;
        Modulo1::Errati = Modulo1::MassimoContatore;
        scene->raiseCommand("casa2", "");
        RandomSource::instance().script(figure(1, 1, 0));
        scene->raiseCommand("casa1", "");
        QCOMPARE(Modulo1::Esatti, 32767);
        QCOMPARE(Modulo1::Errati, 32767);
        QCOMPARE(Modulo1::TestoPannello1(), QString("Esatti: 32767"));
    }

    void resetCountersKeepsExercise()
    {
        start(1, 1, 0);
        scene->raiseCommand("casa2", "");
        // The spy is created after the wrong answer, so only the emission from AzzeraContatori is
        // counted.
        QSignalSpy spy(logic, &ExerciseLogic::pannelliCambiati);
        logic->AzzeraContatori();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(Modulo1::TestoPannello2(), QString("Errati: 0"));
        QCOMPARE(logic->NumeroZembrino, 1);
        QCOMPARE(logic->ColoreCasa[1], QString("0000FF"));
    }

    // The activation: movie, counters 0, a pause, then the first exercise.
    void activationLoadsMovieAndStarts()
    {
        logic->Chiudi();
        logic->Apri();
        QVERIFY(!logic->isStarted());
        // A fresh Apri is not started yet, so a command logs only its FSCommand line and is not
        // judged.
        scene->raiseCommand("casa1", ""); // not started yet: not judged
        QCOMPARE(scene->operationLog(), QStringList{"FSCommand\tcasa1\t"});
        scene->clearLog();
        // Esatti is set to 5 to show that Attiva resets the counters.
        Modulo1::Esatti = 5;
        RandomSource::instance().script(roofs(1, 2, 3) + figure(1, 1, 0));
        logic->Attiva();
        QCOMPARE(scene->operationLog().first(), QString("Movie\t/nonexistent/zembrini/swf/f1.swf"));
        QCOMPARE(Modulo1::Esatti, 0);
        QCOMPARE(logic->NumeroZembrino, 1);
        // By the end of Attiva, the house coordinate table has been filled, including the sixth
        // place of house 3.
        QCOMPARE(logic->CoordinateCase[3][6][2], 480);
        QCOMPARE(logic->CoordinateCase[3][6][1], 300);
        QVERIFY(logic->isStarted());
    }
};

QTEST_GUILESS_MAIN(TestForm1Logic)
#include "tst_Form1Logic.moc"
