// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing one row of a board's figure table on its figure clip.
#include "BoardFixture.h"
#include "RoofsAndFloorsTable.h"
#include "ThreeHousesBoard.h"
#include "TwoLevelTree.h"

#include <memory>

namespace {
std::unique_ptr<CellPlacement> tableOf(int lastRow, Scene* scene)
{
    // Run state is reset first so each board starts fresh.
    resetRunState();
    std::unique_ptr<CellPlacement> t;
    // The last row picks the board. 16 gives RoofsAndFloorsTable, 48 gives ThreeHousesBoard, and
    // any other value gives TwoLevelTree.
    if (lastRow == 16)
        t = std::make_unique<RoofsAndFloorsTable>();
    else if (lastRow == 48)
        t = std::make_unique<ThreeHousesBoard>();
    else
        t = std::make_unique<TwoLevelTree>();
    t->setScene(scene);
    return t;
}
} // namespace

#include <QTest>

class TestFigureTableDrawing : public QObject
{
    Q_OBJECT

    static QStringList bodyOps(const QString& clip, int shape, const QString& colour)
    {
        // The parts are listed in the order the drawing sends them. Each of the four bodies comes
        // with its shadow, then limbs and eyes in their plain and t forms.
        static const char* parts[12] = {".tondo", ".ombratondo", ".quadrato", ".ombraquadrato", ".rettangolo",
                                        ".ombrarettangolo", ".triangolo", ".ombratriangolo", ".arti", ".artit",
                                        ".occhi", ".occhit"};
        QStringList ops;
        for (int i = 0; i < 12; ++i) {
            // Entries 0 to 7 are lit for the pair of the shape. For shape 2, that is entries 2 and
            // 3. arti and occhi (8, 10) are lit unless the shape is 4; artit and occhit (9, 11)
            // are lit only for 4.
            bool on = i < 8 ? i / 2 == shape - 1 : ((i == 8 || i == 10) ? shape != 4 : shape == 4);
            ops << vis(clip + QLatin1String(parts[i]), on ? "1" : "0");
            // The two colour variables follow the shown body, before its shadow line.
            if (i < 8 && i % 2 == 0 && on)
                ops << setVar("QualeOggetto", clip + QLatin1String(parts[i]))
                    << setVar("TestoColore.QualeColore", colour);
        }
        return ops;
    }

private slots:
    void rowIsDrawnOnItsClip_data()
    {
        QTest::addColumn<int>("lastRow");
        QTest::addColumn<bool>("asOne");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("shape");
        QTest::addColumn<int>("colour");
        QTest::addColumn<int>("holes");
        QTest::addColumn<QString>("colourText");
        // The holeValues column gives expected values for buchi3, buchi2, buchi1.
        QTest::addColumn<QStringList>("holeValues"); // buchi3, buchi2, buchi1
        QTest::newRow("presented, square yellow, 2 holes") << 16 << false << 0 << 2 << 3 << 2 << "FFFF00"
                                                           << QStringList{"0", "2", "0"};
        QTest::newRow("round blue, no holes") << 16 << false << 5 << 1 << 1 << 0 << "0000FF"
                                              << QStringList{"0", "0", "0"};
        QTest::newRow("tree, triangle red, 3 holes") << 12 << false << 12 << 4 << 2 << 3 << "FF0000"
                                                     << QStringList{"3", "0", "0"};
        // On the three-houses board, a hole clip gets the value 1 rather than the count. So 3
        // holes put 1 on buchi3.
        QTest::newRow("three houses, last row, 3 holes shown with 1") << 48 << true << 48 << 3 << 1 << 3 << "0000FF"
                                                                      << QStringList{"1", "0", "0"};
        QTest::newRow("three houses, 2 holes shown with 1") << 48 << true << 7 << 2 << 3 << 2 << "FFFF00"
                                                            << QStringList{"0", "1", "0"};
        QTest::newRow("three houses, 1 hole") << 48 << true << 7 << 2 << 3 << 1 << "FFFF00"
                                              << QStringList{"0", "0", "1"};
    }
    void rowIsDrawnOnItsClip()
    {
        QFETCH(int, lastRow);
        QFETCH(bool, asOne);
        QFETCH(int, row);
        QFETCH(int, shape);
        QFETCH(int, colour);
        QFETCH(int, holes);
        QFETCH(QString, colourText);
        QFETCH(QStringList, holeValues);
        Scene scene;
        auto t = tableOf(lastRow, &scene);
        // asOne holds exactly for the three-houses board. The column only documents that case.
        QCOMPARE(asOne, lastRow == 48);
        // The fields are, in order, a leading 0, then colour, shape and holes. The checks below
        // read them back as Colore, Forma and Buchi.
        t->Caratteristiche[row] = {0, qint16(colour), qint16(shape), qint16(holes)};
        qint16 n = qint16(row);
        QVERIFY(t->ScegliFormaColore(n));
        QVERIFY(t->PercorsoClip.isEmpty());
        QCOMPARE(t->Forma, shape);
        QCOMPARE(t->Colore, colour);
        QVERIFY(t->ScegliBuchi(n));
        // n is passed as a qint16 variable. It must come back unchanged after both calls.
        QCOMPARE(n, row);
        QCOMPARE(t->Buchi, holes);
        QVERIFY(t->PercorsoClip.isEmpty());
        // The clip is named after the row, so row 0 draws on _root.f0.
        const QString clip = "_root.f" + QString::number(row);
        QStringList expected = bodyOps(clip, shape, colourText);
        expected << vis(clip + ".buchi3", holeValues[0]) << vis(clip + ".buchi2", holeValues[1])
                 << vis(clip + ".buchi1", holeValues[2]) << vis(clip, "1");
        QCOMPARE(scene.operationLog(), expected);
    }

    // ScegliFormaColore alone sends only the 14 body lines and never touches the visibility of the
    // figure clip. That visibility line comes with ScegliBuchi.
    void bodyAloneLeavesClipVisibility()
    {
        Scene scene;
        auto t = tableOf(16, &scene);
        t->Caratteristiche[3] = {0, 1, 4, 0};
        QVERIFY(t->ScegliFormaColore(3));
        for (const QString& op : scene.operationLog())
            QVERIFY(!op.startsWith(vis("_root.f3", "")));
        QCOMPARE(scene.operationLog().size(), 14);
    }

    void rowOutsideTableIsRefused_data()
    {
        QTest::addColumn<int>("lastRow");
        QTest::addColumn<int>("row");
        // Each row is one past the last row of its board, plus a negative row.
        QTest::newRow("one table") << 16 << 17;
        QTest::newRow("three houses") << 48 << 49;
        QTest::newRow("tree") << 12 << 13;
        QTest::newRow("negative") << 12 << -1;
    }
    void rowOutsideTableIsRefused()
    {
        QFETCH(int, lastRow);
        QFETCH(int, row);
        Scene scene;
        auto t = tableOf(lastRow, &scene);
        // The preset values show that a refused row leaves Forma, Colore and Buchi untouched and
        // draws nothing.
        t->Forma = 2;
        t->Colore = 3;
        t->Buchi = 1;
        QVERIFY(!t->ScegliFormaColore(qint16(row)));
        QVERIFY(!t->ScegliBuchi(qint16(row)));
        QVERIFY(scene.operationLog().isEmpty());
        QCOMPARE(t->Forma, 2);
        QCOMPARE(t->Colore, 3);
        QCOMPARE(t->Buchi, 1);
    }

    void valuesOutsideTheirRanges()
    {
        Scene scene;
        auto t = tableOf(16, &scene);
        // Shape 7 and 9 holes are out of range. Both values are still stored, but only the
        // clip-visibility line is drawn.
        t->Caratteristiche[4] = {0, 2, 7, 9};
        QVERIFY(t->ScegliFormaColore(4));
        QVERIFY(scene.operationLog().isEmpty());
        QCOMPARE(t->Forma, 7);
        QCOMPARE(t->Colore, 2);
        QVERIFY(t->ScegliBuchi(4));
        QCOMPARE(t->Buchi, 9);
        QCOMPARE(scene.operationLog(), QStringList{vis("_root.f4", "1")});
        QVERIFY(t->PercorsoClip.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestFigureTableDrawing)
#include "tst_FigureTableDrawing.moc"
