// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExerciseLogic.h"
#include "Modulo1.h"
#include "RandomSource.h"
#include "Scene.h"
#include "Zembrino.h"

#include <QtTest>

namespace {
// Builds the log line for setting property 7 of a clip to v. This is the line format the Scene log
// records.
QString vis(const QString& clip, int v)
{
    return QStringLiteral("TSetProperty\t%1\t7\t%2").arg(clip).arg(v);
}
QString setVar(const QString& n, const QString& v)
{
    return QStringLiteral("SetVariable\t%1\t%2").arg(n, v);
}

// Counts figures like the windows that keep a count.
class CountingLogic : public ExerciseLogic
{
public:
    // Stands in for the windows that count figures. It records when ContaFigura runs compared with
    // the drawing operations.
    CountingLogic() : ExerciseLogic(1) {}
    int counted = 0;
    int logSizeWhenCounted = -1;

protected:
    void ContaFigura() override
    {
        ++counted;
        // The log size at the moment of counting shows whether any operation was sent before the
        // count was raised.
        logSizeWhenCounted = scene()->operationLog().size();
    }
};
} // namespace

class TestFigureDrawing : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Colour indices 1 to 3 map to these hex strings. The body rows expect the same strings in
        // TestoColore.QualeColore.
        Modulo1::Colori[1] = QStringLiteral("0000FF");
        Modulo1::Colori[2] = QStringLiteral("FF0000");
        Modulo1::Colori[3] = QStringLiteral("FFFF00");
    }

    void body_data()
    {
        QTest::addColumn<int>("forma");
        QTest::addColumn<int>("colore");
        QTest::addColumn<QString>("clip");
        QTest::addColumn<QStringList>("expected");
        const QString names[] = {"tondo", "quadrato", "rettangolo", "triangolo"};
        const QString colours[] = {"", "0000FF", "FF0000", "FFFF00"};
        for (int s = 1; s <= 4; ++s) {
            // Each shape gets a different colour. Shape 1 gets 2, shape 2 gets 3, shape 3 gets 1
            // and shape 4 gets 2.
            const int c = (s % 3) + 1;
            // Shape 2 is drawn on _root.f10, which shows the clip name is used as given.
            const QString clip = s == 2 ? QStringLiteral("_root.f10") : QStringLiteral("_root.f1");
            QStringList ops;
            // For each of the four bodies, the log gets its visibility line. For the shown body
            // only, QualeOggetto and the colour follow. Then comes the shadow's visibility. That
            // makes 8 lines plus 2 here, before the four limb and eye lines.
            for (int b = 1; b <= 4; ++b) {
                const QString body = clip + u'.' + names[b - 1];
                ops << vis(body, b == s ? 1 : 0);
                if (b == s)
                    ops << setVar("QualeOggetto", body) << setVar("TestoColore.QualeColore", colours[c]);
                ops << vis(clip + ".ombra" + names[b - 1], b == s ? 1 : 0);
            }
            // Only the triangle (shape 4) uses artit and occhit. Every other shape shows arti and
            // occhi.
            ops << vis(clip + ".arti", s == 4 ? 0 : 1) << vis(clip + ".artit", s == 4 ? 1 : 0)
                << vis(clip + ".occhi", s == 4 ? 0 : 1) << vis(clip + ".occhit", s == 4 ? 1 : 0);
            QTest::addRow("shape %d", s) << s << c << clip << ops;
        }
    }
    void body()
    {
        QFETCH(int, forma);
        QFETCH(int, colore);
        QFETCH(QString, clip);
        QFETCH(QStringList, expected);
        Scene scene;
        // percorso starts non-empty, so the empty result proves DisegnaCorpo clears it.
        QString percorso = QStringLiteral("x");
        Zembrino::DisegnaCorpo(&scene, clip, forma, colore, percorso);
        QCOMPARE(scene.operationLog(), expected);
        QCOMPARE(scene.operationLog().size(), 14);
        QCOMPARE(percorso, QString());
    }

    void holes_data()
    {
        QTest::addColumn<int>("buchi");
        QTest::addColumn<QStringList>("values");
        // Values are listed for buchi3, buchi2, buchi1. A count of n writes n on the clip for that
        // count and 0 on the others. With 0 holes, all three are 0.
        QTest::newRow("0") << 0 << QStringList{"0", "0", "0"};
        QTest::newRow("1") << 1 << QStringList{"0", "0", "1"};
        QTest::newRow("2") << 2 << QStringList{"0", "2", "0"};
        QTest::newRow("3") << 3 << QStringList{"3", "0", "0"};
    }
    void holes()
    {
        QFETCH(int, buchi);
        QFETCH(QStringList, values);
        Scene scene;
        QString percorso;
        Zembrino::DisegnaBuchi(&scene, QStringLiteral("_root.f3"), buchi, percorso);
        const QStringList expected{
            "TSetProperty\t_root.f3.buchi3\t7\t" + values[0],
            "TSetProperty\t_root.f3.buchi2\t7\t" + values[1],
            "TSetProperty\t_root.f3.buchi1\t7\t" + values[2],
        };
        QCOMPARE(scene.operationLog(), expected);
        QCOMPARE(percorso, QString());
    }

    void outOfRangeSendsNothing()
    {
        Scene scene;
        QString p;
        // Shape 5 and colour 0 are outside 1..4 and 1..3. Hole counts 4 and -1 are outside 0..3.
        // Each of these calls must log nothing.
        Zembrino::DisegnaCorpo(&scene, "_root.f1", 5, 1, p);
        Zembrino::DisegnaCorpo(&scene, "_root.f1", 1, 0, p);
        Zembrino::DisegnaBuchi(&scene, "_root.f1", 4, p);
        Zembrino::DisegnaBuchi(&scene, "_root.f1", -1, p);
        QVERIFY(scene.operationLog().isEmpty());
    }

    // The random figure: shape drawn before colour, the count raised before any
    // operation, the holes from their own draw.
    void randomFigure()
    {
        Scene scene;
        CountingLogic logic;
        logic.setScene(&scene);
        // NumeroZembrino 10 makes the drawing go to _root.f10.
        logic.NumeroZembrino = 10;
        // The scripted draws give shape 4, colour 1 and 2 holes, in that order.
        RandomSource::instance().script({0.99, 0.0, 0.5}); // shape 4, colour 1, holes 2
        logic.ScegliFormaColore();
        logic.ScegliBuchi();
        QCOMPARE(logic.Forma, 4);
        QCOMPARE(logic.Colore, 1);
        QCOMPARE(logic.Buchi, 2);
        QCOMPARE(logic.counted, 1);
        // A log size of 0 when ContaFigura ran means the count was raised before any drawing
        // operation.
        QCOMPARE(logic.logSizeWhenCounted, 0);
        QCOMPARE(logic.PercorsoClip, QString());
        const QStringList log = scene.operationLog();
        // 14 body lines and 3 hole lines. Unlike a table row, no line shows the figure clip
        // itself.
        QCOMPARE(log.size(), 17);
        QVERIFY(log.contains("TSetProperty\t_root.f10.triangolo\t7\t1"));
        QVERIFY(log.contains("SetVariable\tTestoColore.QualeColore\t0000FF"));
        QCOMPARE(log.last(), QString("TSetProperty\t_root.f10.buchi1\t7\t0"));
        // Index 15 is the second hole line, buchi2, which carries the count 2. The last line is
        // buchi1, set to 0.
        QCOMPARE(log.at(15), QString("TSetProperty\t_root.f10.buchi2\t7\t2"));
    }
};

QTEST_GUILESS_MAIN(TestFigureDrawing)
#include "tst_FigureDrawing.moc"
