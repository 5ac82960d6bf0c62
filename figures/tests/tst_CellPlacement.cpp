// SPDX-License-Identifier: GPL-3.0-or-later
// Presenting figures, judging drops and ending boards, on all three boards.
#include "BoardFixture.h"
#include "RoofsAndFloorsTable.h"
#include "ThreeHousesBoard.h"
#include "TwoLevelTree.h"

#include <QPointer>
#include <QSet>
#include <QTest>
#include <algorithm>
#include <memory>

namespace {
// One board of any kind, driven the same way.
struct AnyRig
{
    // Drives presentation, drop judging and the end of boards the same way on all three boards.
    // AnyRig holds one BoardRig of the chosen kind and forwards each accessor to it, so
    // data-driven tests can run a single body per kind, listed in kinds_data with its cell count
    // and new-board pause. A test calls Attiva, reads the presented cell, raises commands on the
    // scene, and checks the counted feedback, the recorded pauses and the ClipStates view of the
    // log. The duringPause hook runs inside each pause, which lets tests act while a judging step
    // is still waiting.
    std::unique_ptr<BoardRig<RoofsAndFloorsTable>> t;
    std::unique_ptr<BoardRig<ThreeHousesBoard>> h;
    std::unique_ptr<BoardRig<TwoLevelTree>> r;
    // Exactly one pointer is set; any kind other than "table" or "houses" makes a tree, and each
    // accessor picks the pointer that is set.
    explicit AnyRig(const QString& kind, std::uint64_t seed = 7)
    {
        if (kind == QLatin1String("table"))
            t = std::make_unique<BoardRig<RoofsAndFloorsTable>>(seed);
        else if (kind == QLatin1String("houses"))
            h = std::make_unique<BoardRig<ThreeHousesBoard>>(seed);
        else
            r = std::make_unique<BoardRig<TwoLevelTree>>(seed);
    }
    CellPlacement* board() const { return t ? (CellPlacement*)t->board : h ? (CellPlacement*)h->board : r->board; }
    Scene& scene() { return t ? t->scene : h ? h->scene : r->scene; }
    RandomSource& random() { return t ? t->random : h ? h->random : r->random; }
    CountingFeedback& feedback() { return t ? t->feedback : h ? h->feedback : r->feedback; }
    QList<double>& pauses() { return t ? t->pauses : h ? h->pauses : r->pauses; }
    std::function<void(double)>& duringPause() { return t ? t->duringPause : h ? h->duringPause : r->duringPause; }
    // A drop is a command named "cella" plus the cell number with an empty argument; the board
    // reads the trailing number as the cell.
    void drop(int cell) { scene().raiseCommand(QStringLiteral("cella") + QString::number(cell), QString()); }
    void dropRight() { drop(board()->CellaPresentata); }
};
} // namespace

class TestCellPlacement : public QObject
{
    Q_OBJECT
private slots:
    // Each row gives a board kind, its number of cells and the pause its last right answer uses
    // before the next board.
    void kinds_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("cells");
        QTest::addColumn<double>("newBoardPause");
        QTest::newRow("one table") << "table" << 16 << 2.0;
        QTest::newRow("three houses") << "houses" << 48 << 3.0;
        QTest::newRow("tree") << "tree" << 12 << 2.0;
    }

    // A whole board answered right: every cell in play presented once, never
    // one out of play, pauses of 1 s + 1 s between figures and 1 s + the
    // board's own pause before the next board.
    void wholeBoardPresentsEveryFreeCellOnce_data() { kinds_data(); }
    void wholeBoardPresentsEveryFreeCellOnce()
    {
        QFETCH(QString, kind);
        QFETCH(int, cells);
        QFETCH(double, newBoardPause);
        // Five seeds per kind, so both table layouts with and without out-of-play cells are likely
        // to occur.
        for (std::uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
            AnyRig rig(kind, seed);
            CellPlacement* b = rig.board();
            b->Attiva();
            QCOMPARE(b->boardNumber(), 1);
            QSet<int> outOfPlay;
            // Cells already marked used before the first answer, apart from the presented one, are
            // out of play and must never be presented.
            for (int i = 1; i <= cells; ++i)
                if (b->CelleUsate[i] && i != b->CellaPresentata)
                    outOfPlay << i;
            const int presentations = cells - int(outOfPlay.size());
            // Only the table may lose a row or column, leaving 12 of its 16 cells.
            QVERIFY(presentations == cells || (kind == "table" && presentations == 12));
            QSet<int> seen;
            for (int p = 1; p <= presentations; ++p) {
                const int cell = b->CellaPresentata;
                QVERIFY2(!seen.contains(cell) && !outOfPlay.contains(cell), qPrintable(QString::number(cell)));
                seen << cell;
                // Each presentation marks one more cell used, so the count runs from out-of-play
                // cells + 1 up to all cells.
                QCOMPARE(b->NumeroCelleUsate, int(outOfPlay.size()) + p);
                rig.pauses().clear();
                rig.dropRight();
                QCOMPARE(rig.feedback().right, p);
                if (p < presentations) {
                    // Between figures: 1 s after the right answer, then 1 s before the next one;
                    // the last answer uses the board's own pause instead.
                    QCOMPARE(rig.pauses(), (QList<double>{1.0, 1.0}));
                    QCOMPARE(b->boardNumber(), 1);
                } else {
                    QCOMPARE(rig.pauses(), (QList<double>{1.0, newBoardPause}));
                }
            }
            QCOMPARE(b->boardNumber(), 2);
            QCOMPARE(rig.feedback().wrong, 0);
            QVERIFY(b->isWaitingForDrop());
        }
    }

    void rightDropFillsTheCell()
    {
        BoardRig<TwoLevelTree> rig;
        rig.board->Attiva();
        const int cell = rig.board->CellaPresentata;
        const auto figure = rig.board->Caratteristiche[cell];
        rig.scene.clearLog();
        // Runs inside a pause, before the next figure replaces the stage.
        rig.duringPause = [&](double) {
            // Before the next figure: the cell holds the figure, the stage is empty.
            ClipStates s(rig.scene.operationLog());
            const QString clip = "_root.f" + QString::number(cell);
            QVERIFY(s.disabled.value(clip));
            QVERIFY(s.hidden("_root.f0"));
            QVERIFY(s.shown(clip + ".bocca"));
            QVERIFY(s.shown(clip));
        };
        rig.drop(cell);
        const QStringList log = rig.scene.operationLog();
        const QString clip = "_root.f" + QString::number(cell);
        // Entry 0 is the raised command itself; the board then stores the target clip path in two
        // scene variables, in this order.
        QCOMPARE(log[1], setVar("QualeOggetto", clip));
        QCOMPARE(log[2], setVar("TestoDisabilita.QualeColore", clip));
        QCOMPARE(rig.feedback.right, 1);
        // The figure row of the filled cell is not changed by placing it.
        QCOMPARE(rig.board->Caratteristiche[cell], figure);
        QVERIFY(rig.board->PercorsoClip.isEmpty());
    }

    void wrongDropKeepsTheFigure()
    {
        BoardRig<RoofsAndFloorsTable> rig;
        rig.board->Attiva();
        const int presented = rig.board->CellaPresentata;
        // A cell other than the presented one, which makes the drop wrong.
        int other = presented == 1 ? 2 : 1;
        if (rig.board->CelleUsate[other]) // out of play is still a cell of the table
            other = presented == 6 ? 7 : 6;
        rig.scene.clearLog();
        bool disabledDuringPause = false;
        rig.duringPause = [&](double) {
            // The wrong cell must be disabled while the pause runs.
            disabledDuringPause = ClipStates(rig.scene.operationLog()).disabled.value("_root.f" + QString::number(other));
        };
        rig.drop(other);
        QVERIFY(disabledDuringPause);
        QCOMPARE(rig.feedback.wrong, 1);
        QCOMPARE(rig.feedback.right, 0);
        // A wrong answer pauses once for 1 s and presents nothing new.
        QCOMPARE(rig.pauses, QList<double>{1.0});
        QCOMPARE(rig.board->CellaPresentata, presented);
        ClipStates s(rig.scene.operationLog());
        // After the pause the wrong cell is enabled again and the stage is never touched.
        QVERIFY(!s.disabled.value("_root.f" + QString::number(other)));
        QVERIFY(!s.visible.contains("_root.f0"));
        QVERIFY(rig.board->isWaitingForDrop());
        QVERIFY(rig.board->PercorsoClip.isEmpty());
    }

    void commandNumbers_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("cell");
        QTest::newRow("letter and digit") << "cella3" << 3;
        QTest::newRow("leading zero") << "f03" << 3;
        QTest::newRow("two digits") << "foglia10" << 10;
        QTest::newRow("one") << "x1" << 1;
    }
    void commandNumbers()
    {
        QFETCH(QString, command);
        QFETCH(int, cell);
        BoardRig<TwoLevelTree> rig;
        rig.board->Attiva();
        // One scripted draw chosen so the presented cell equals the expected number: cell 10 gives
        // 0.751.
        rig.random.script({(cell - 1) / 12.0 + 0.001}); // the next figure: any
        // Clears all twelve flags and the count so the draw lands on a free cell.
        rig.board->CelleUsate.assign(13, false);
        rig.board->NumeroCelleUsate = 0;
        rig.board->PresentaZembrino();
        QCOMPARE(rig.board->CellaPresentata, cell);
        // Right only if the command's number parses to that cell; "f03" must give 3 despite the
        // leading zero.
        rig.scene.raiseCommand(command, "");
        QCOMPARE(rig.feedback.right, 1);
    }

    // Numbers that name no cell are not drops on the board.
    void numbersOutsideTheTableAreIgnored_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("command");
        QTest::newRow("no number") << "tree" << "cella";
        QTest::newRow("zero") << "table" << "f0";
        QTest::newRow("above the table") << "table" << "f17";
        QTest::newRow("above the houses") << "houses" << "f49";
        QTest::newRow("above the tree") << "tree" << "f13";
        QTest::newRow("far above") << "tree" << "f99";
    }
    void numbersOutsideTheTableAreIgnored()
    {
        QFETCH(QString, kind);
        QFETCH(QString, command);
        AnyRig rig(kind);
        rig.board()->Attiva();
        rig.scene().clearLog();
        rig.scene().raiseCommand(command, "");
        // Only the raised command reaches the log: the board writes nothing for it.
        QCOMPARE(rig.scene().operationLog().size(), 1); // the command itself
        QCOMPARE(rig.feedback().wrong, 0);
        QCOMPARE(rig.feedback().right, 0);
        QVERIFY(rig.pauses().isEmpty());
        QVERIFY(rig.board()->isWaitingForDrop());
    }

    // A second report during the pause after a right answer is not judged
    // against the figure already placed and presents no second figure.
    void commandDuringPauseAfterRightAnswer()
    {
        BoardRig<ThreeHousesBoard> rig;
        rig.board->Attiva();
        const int first = rig.board->CellaPresentata;
        const int other = first == 1 ? 2 : 1;
        // Both drops come while the first answer's pauses are running and must not be judged.
        rig.duringPause = [&](double) {
            rig.drop(first);
            rig.drop(other);
        };
        rig.drop(first);
        QCOMPARE(rig.feedback.right, 1);
        QCOMPARE(rig.feedback.wrong, 0);
        // One more presentation after the right answer, none for the ignored drops.
        QCOMPARE(rig.board->NumeroCelleUsate, 2);
        QCOMPARE(rig.pauses, (QList<double>{1.0, 1.0}));
        int presentations = 0;
        for (const QString& op : rig.scene.operationLog())
            presentations += op.startsWith("TSetProperty\t_root.f0.tondo\t") ? 1 : 0;
        QCOMPARE(presentations, 2);
    }

    void commandDuringNewBoardPauseIsIgnored()
    {
        BoardRig<TwoLevelTree> rig;
        rig.board->Attiva();
        for (int p = 1; p < 12; ++p)
            rig.dropRight();
        const int last = rig.board->CellaPresentata;
        rig.pauses.clear();
        // The first pause, 1 s, swaps in a second hook, so the drops happen in the 2 s pause
        // before the new board.
        rig.duringPause = [&](double) {
            rig.duringPause = [&](double) { rig.drop(last); rig.drop(1); };
        };
        rig.dropRight();
        QCOMPARE(rig.pauses, (QList<double>{1.0, 2.0}));
        QCOMPARE(rig.feedback.right, 12);
        QCOMPARE(rig.feedback.wrong, 0);
        QCOMPARE(rig.board->boardNumber(), 2);
        // The new board starts with one presented cell; the ignored drops neither count nor
        // disturb it.
        QCOMPARE(rig.board->NumeroCelleUsate, 1);
    }

    // A right drop during the pause after a wrong one is judged against the
    // figure still presented.
    void rightDropDuringWrongPause()
    {
        BoardRig<TwoLevelTree> rig;
        rig.board->Attiva();
        const int first = rig.board->CellaPresentata;
        const int other = first == 1 ? 2 : 1;
        // The right drop arrives while the wrong answer's pause is still running.
        rig.duringPause = [&](double) { rig.drop(first); };
        rig.drop(other);
        QCOMPARE(rig.feedback.wrong, 1);
        QCOMPARE(rig.feedback.right, 1);
        QCOMPARE(rig.board->NumeroCelleUsate, 2);
        // The wrong cell is re-enabled even though a right answer came in between.
        QVERIFY(!ClipStates(rig.scene.operationLog()).disabled.value("_root.f" + QString::number(other)));
    }

    // With no free cell left a presentation ends the board instead of
    // drawing for ever.
    void presentationWithNoFreeCellBuildsNewBoard_data() { kinds_data(); }
    void presentationWithNoFreeCellBuildsNewBoard()
    {
        QFETCH(QString, kind);
        QFETCH(int, cells);
        AnyRig rig(kind);
        CellPlacement* b = rig.board();
        b->Attiva();
        // Every flag set while the counter says one cell is left, so only the flags can stop the
        // draw.
        b->CelleUsate.assign(cells + 1, true);
        b->NumeroCelleUsate = qint16(cells - 1); // out of step with the flags
        b->PresentaZembrino();
        QCOMPARE(b->boardNumber(), 2);
        QVERIFY(b->isWaitingForDrop());
        // At most five flags on a new board: up to four out-of-play table cells plus the presented
        // one.
        QVERIFY(b->NumeroCelleUsate <= 5);
        // Flags and counter agree again after the rebuild.
        QCOMPARE(int(std::count(b->CelleUsate.begin() + 1, b->CelleUsate.end(), true)), int(b->NumeroCelleUsate));
    }

    void redrawsUntilAFreeCell()
    {
        BoardRig<TwoLevelTree> rig;
        rig.board->Attiva();
        rig.board->CelleUsate.assign(13, true);
        rig.board->CelleUsate[9] = false;
        rig.board->NumeroCelleUsate = 11;
        // All four draws are consumed and the last lands on cell 9, the only free one, so the
        // three before it are redraws of used cells.
        rig.random.script({0.0, 0.99, 0.5, 8.5 / 12});
        rig.board->PresentaZembrino();
        QCOMPARE(rig.board->CellaPresentata, 9);
        QCOMPARE(rig.random.scriptLeft(), 0);
        QCOMPARE(rig.board->NumeroCelleUsate, 12);
        // Row 0 holds the staged figure and must equal the presented cell's row.
        QCOMPARE(rig.board->Caratteristiche[0][1], rig.board->Caratteristiche[9][1]);
        QCOMPARE(rig.board->Caratteristiche[0][2], rig.board->Caratteristiche[9][2]);
        QCOMPARE(rig.board->Caratteristiche[0][3], rig.board->Caratteristiche[9][3]);
    }

    // "Esci" while a right answer waits: nothing more happens on the board.
    void closedDuringPause()
    {
        BoardRig<ThreeHousesBoard> rig;
        rig.board->Attiva();
        // Chiudi runs inside the first pause of a right answer.
        rig.duringPause = [&](double) { rig.board->Chiudi(); };
        rig.dropRight();
        // The step stops after that pause: no second pause and no new presentation.
        QCOMPARE(rig.pauses.size(), 1);
        QCOMPARE(rig.board->NumeroCelleUsate, 1);
        QVERIFY(!rig.board->isWaitingForDrop());
        // After closing, drops are not judged at all.
        rig.drop(5);
        QCOMPARE(rig.feedback.wrong, 0);
    }

    // The window closes while a judging step waits: the step ends there.
    void boardGoneDuringPause()
    {
        // Allocated so the board can be deleted from inside the hook and the rig afterwards.
        auto* rig = new BoardRig<TwoLevelTree>;
        rig->board->Attiva();
        QPointer<TwoLevelTree> b = rig->board;
        rig->duringPause = [&](double) {
            delete rig->board;
            rig->board = nullptr;
        };
        rig->dropRight();
        // The QPointer confirms the board really was destroyed during the pause.
        QVERIFY(!b);
        // The judging step ended at that pause without using the deleted board again.
        QCOMPARE(rig->pauses.size(), 1);
        delete rig;
    }
};

QTEST_GUILESS_MAIN(TestCellPlacement)
#include "tst_CellPlacement.moc"
