// SPDX-License-Identifier: GPL-3.0-or-later
// Building the boards: the table of roofs and floors, the three houses and
// the two-level tree; the road clicks of the tree.
#include "BoardFixture.h"
#include "RoofsAndFloorsTable.h"
#include "ThreeHousesBoard.h"
#include "TwoLevelTree.h"

#include <QSet>
#include <QTest>

namespace {
// Checks how each of the three boards lays out its figures when activated, and how road-segment
// clicks behave on the tree. Each test builds a BoardRig around one board, often scripts its
// random draws, calls Attiva, then reads the scene's operation log through ClipStates to see which
// clips ended shown, hidden, coloured or disabled. It compares that with the board's own arrays:
// criteria, colours, shapes, Caratteristiche and CelleUsate. kColours and kSymbols leave slot 0
// empty, so a 1-based value read from the board can index them directly.
const QStringList kColours{"", "0000FF", "FF0000", "FFFF00"};
const QStringList kSymbols{"", "tondo", "quadrato", "rettangolo", "triangolo"};

// Packs the three attributes of a figure row into one integer (row {0,1,2,3} gives 123), so a QSet
// of keys counts distinct figures; each attribute must stay below 10 for keys not to collide.
int figureKey(const CellPlacement::Row& r) { return r[1] * 100 + r[2] * 10 + r[3]; }

// The symbol shown in slot k of a strip, "" when none, "many" when several.
QString shownSymbol(const ClipStates& s, const QString& strip, int k)
{
    // Stays empty if no symbol clip is shown, takes the first shown one, and turns into "many" on
    // a second, so callers can tell none, exactly one and several apart.
    QString found;
    for (int f = 1; f <= 4; ++f)
        if (s.shown(strip + "." + kSymbols[f] + QString::number(k)))
            found = found.isEmpty() ? kSymbols[f] : QStringLiteral("many");
    return found;
}
} // namespace

// Activation of each board kind, checked through the resulting scene state, plus the tree's road
// segments, which must never count as answers.
class TestBoards : public QObject
{
    Q_OBJECT
private slots:
    void init() { }

    // ---- one table of roofs and floors -------------------------------
    void tableColourOnRoofsShapesOnFloors()
    {
        // Default-seeded rig; the scripted values below replace the random draws Attiva makes, in
        // the order the comment lists them.
        BoardRig<RoofsAndFloorsTable> rig;
        // roofs: colour; roof colours 3,1,2; floors: colour again (redrawn), then
        // shape; floor shapes 2, (2 again), 4, 1, 3.
        rig.random.script({0.0, 0.7, 0.0, 0.4, 0.1, 0.5, 0.3, 0.3, 0.9, 0.0, 0.6});
        rig.board->Attiva();
        auto* b = rig.board;
        // Colour on roofs (1), shape on floors (2), so the third criterion, holes, is left as 3.
        QCOMPARE(b->CriterioTetti, 1);
        QCOMPARE(b->CriterioPiani, 2);
        QCOMPARE(b->CriterioTerzo, 3);
        QCOMPARE(b->ColoriTetti, (std::vector<qint16>{0, 3, 1, 2}));
        QCOMPARE(b->FormePiani, (std::vector<qint16>{0, 2, 4, 1, 3}));
        ClipStates s(rig.scene.operationLog());
        // With colour on the roofs only the "verticale" clip is expected shown; the other two
        // cases below show "grande" for shape on roofs.
        QVERIFY(s.shown("_root.verticale"));
        QVERIFY(s.hidden("_root.grande"));
        QVERIFY(s.hidden("_root.orizzontale"));
        QCOMPARE(s.colour["_root.tetti.col1"], "FFFF00");
        QCOMPARE(s.colour["_root.tetti.col2"], "0000FF");
        QCOMPARE(s.colour["_root.tetti.col3"], "FF0000");
        QVERIFY(s.hidden("_root.tetti.col4"));
        QVERIFY(s.hidden("_root.tetti.quarto"));
        QVERIFY(s.hidden("_root.tetti.buchi1") && s.hidden("_root.tetti.buchi2"));
        for (int k = 1; k <= 4; ++k) {
            QCOMPARE(shownSymbol(s, "_root.tetti", k), QString());
            // Floors carry shape here, so their colour patches are all set to the same fixed
            // colour rather than left as the scene has them.
            QCOMPARE(s.colour["_root.piani.col" + QString::number(k)], "FFFFFF");
            QVERIFY(s.shown("_root.piani.col" + QString::number(k)));
            QCOMPARE(shownSymbol(s, "_root.piani", k), kSymbols[b->FormePiani[k]]);
        }
        QVERIFY(s.shown("_root.piani.quarto") && s.shown("_root.piani") && s.shown("_root.tetti"));
        QVERIFY(s.hidden("_root.piani.buchi1") && s.hidden("_root.piani.buchi2"));
        for (int n = 1; n <= 16; ++n) {
            const QString clip = "_root.f" + QString::number(n);
            // Colour on roofs leaves only three roof colours, so column 4 (cells 4, 8, 12, 16) is
            // out of play: hidden, marked used from the start, and never the presented cell.
            if (n % 4 == 0) {
                QVERIFY(s.hidden(clip));
                QVERIFY(b->CelleUsate[n]);
                QVERIFY(b->CellaPresentata != n);
                continue;
            }
            QVERIFY(s.shown(clip));
            // Columns follow roofs and rows follow floors: cell 6 is column (6-1)%4+1 = 2 and row
            // (6-1)/4+1 = 2.
            QCOMPARE(b->Caratteristiche[n][1], b->ColoriTetti[(n - 1) % 4 + 1]);
            QCOMPARE(b->Caratteristiche[n][2], b->FormePiani[(n - 1) / 4 + 1]);
            QVERIFY(b->Caratteristiche[n][3] >= 0 && b->Caratteristiche[n][3] <= 3);
        }
        // Four out-of-play cells plus the one presented at once.
        QCOMPARE(b->NumeroCelleUsate, 5);
        // No drop is in progress right after building, so the clip path is still empty.
        QVERIFY(b->PercorsoClip.isEmpty());
    }

    void tableHolesOnFloorsDescending()
    {
        BoardRig<RoofsAndFloorsTable> rig;
        // roofs: shape 1,2,3,4; floors: holes, order 1.
        rig.random.script({0.4, 0.0, 0.3, 0.6, 0.9, 0.9, 0.7});
        rig.board->Attiva();
        auto* b = rig.board;
        QCOMPARE(b->CriterioTetti, 2);
        QCOMPARE(b->CriterioPiani, 3);
        // OrdineBuchi 1 is the descending case: the strip shows buchi2, and holes fall from 3 in
        // the first row to 0 in the last.
        QCOMPARE(b->OrdineBuchi, 1);
        ClipStates s(rig.scene.operationLog());
        QVERIFY(s.shown("_root.piani.buchi2"));
        QVERIFY(s.hidden("_root.piani.buchi1"));
        QVERIFY(s.shown("_root.grande"));
        QVERIFY(s.hidden("_root.verticale") && s.hidden("_root.orizzontale"));
        for (int n = 1; n <= 16; ++n) {
            QVERIFY(s.shown("_root.f" + QString::number(n)));
            // Row r gets 4 - r holes: cell 1 is row 1 with 3, cell 16 is row 4 with 0.
            QCOMPARE(b->Caratteristiche[n][3], 4 - ((n - 1) / 4 + 1));
            QCOMPARE(b->Caratteristiche[n][2], (n - 1) % 4 + 1);
        }
        QCOMPARE(b->Caratteristiche[1][3], 3);
        QCOMPARE(b->Caratteristiche[16][3], 0);
        // Shape on roofs and holes on floors use all four columns and rows, so only the presented
        // cell is marked used.
        QCOMPARE(b->NumeroCelleUsate, 1);
    }

    // Sixty seeds, checking the rules that hold whatever the draws give.
    void tableInvariants()
    {
        QSet<QString> layouts;
        for (std::uint64_t seed = 1; seed <= 60; ++seed) {
            BoardRig<RoofsAndFloorsTable> rig(seed);
            rig.board->Attiva();
            auto* b = rig.board;
            QVERIFY(b->CriterioTetti != b->CriterioPiani);
            // The two distinct criteria summing to 6 with the third means the three are a
            // permutation of 1, 2 and 3.
            QCOMPARE(b->CriterioTetti + b->CriterioPiani + b->CriterioTerzo, 6);
            // Key of the ordered pair of roof and floor criteria; three times two choices give the
            // six layouts expected at the end.
            layouts << QString("%1%2").arg(b->CriterioTetti).arg(b->CriterioPiani);
            ClipStates s(rig.scene.operationLog());
            QSet<int> figures;
            int inPlay = 0;
            for (int n = 1; n <= 16; ++n) {
                // A colour criterion uses only three colours, so column 4 is out when roofs carry
                // colour and row 4 (cells 13 to 16) when floors do; both cannot be 1 at once.
                const bool out = (b->CriterioTetti == 1 && n % 4 == 0) || (b->CriterioPiani == 1 && n > 12);
                QCOMPARE(s.shown("_root.f" + QString::number(n)), !out);
                if (out)
                    continue;
                ++inPlay;
                figures << figureKey(b->Caratteristiche[n]);
                QVERIFY(s.shown("_root.f" + QString::number(n) + ".sfondo"));
                QVERIFY(!s.disabled.value("_root.f" + QString::number(n)));
            }
            // No two cells in play may carry the same figure.
            QCOMPARE(int(figures.size()), inPlay);
            QCOMPARE(inPlay, (b->CriterioTetti == 1 || b->CriterioPiani == 1) ? 12 : 16);
            for (const QString& strip : {QString("_root.tetti"), QString("_root.piani")}) {
                const int crit = strip.endsWith("tetti") ? b->CriterioTetti : b->CriterioPiani;
                for (int k = 1; k <= 4; ++k) {
                    const QString sym = shownSymbol(s, strip, k);
                    // Only a strip that carries shape shows exactly one symbol in each of its four
                    // slots; colour and holes strips show none.
                    QVERIFY(crit == 2 ? !sym.isEmpty() && sym != "many" : sym.isEmpty());
                }
                // A strip shows one of its two holes clips only when it carries holes.
                QCOMPARE(s.shown(strip + ".buchi1") || s.shown(strip + ".buchi2"), crit == 3);
            }
        }
        QCOMPARE(layouts.size(), 6);
    }

    // ---- three houses -------------------------------------------------
    void housesHold48DifferentFigures()
    {
        // Thirty seeds; each house holds sixteen figures.
        for (std::uint64_t seed = 1; seed <= 30; ++seed) {
            BoardRig<ThreeHousesBoard> rig(seed);
            rig.board->Attiva();
            auto* b = rig.board;
            QSet<int> figures;
            for (int n = 1; n <= 48; ++n)
                figures << figureKey(b->Caratteristiche[n]);
            // All 48 cells hold different figures, none left out of play.
            QCOMPARE(figures.size(), 48);
            // The three houses get the three colours once each, in some order.
            QCOMPARE(QSet<qint16>({b->ColoriCase[1], b->ColoriCase[2], b->ColoriCase[3]}), QSet<qint16>({1, 2, 3}));
            ClipStates s(rig.scene.operationLog());
            // Roofs carry either shape or holes here, and floors the other one; colour belongs to
            // the houses.
            const bool shapesOnRoofs = b->CriterioTetti == 2;
            for (int h = 1; h <= 3; ++h) {
                const QString roof = "_root.tetti" + QString::number(h);
                const QString floor = "_root.piani" + QString::number(h);
                for (int k = 1; k <= 4; ++k) {
                    // Every roof patch of a house takes that house's colour.
                    QCOMPARE(s.colour[roof + ".col" + QString::number(k)], kColours[b->ColoriCase[h]]);
                    QCOMPARE(shownSymbol(s, shapesOnRoofs ? roof : floor, k),
                             kSymbols[shapesOnRoofs ? b->FormeTetti[k] : b->FormePiani[k]]);
                    QCOMPARE(shownSymbol(s, shapesOnRoofs ? floor : roof, k), QString());
                }
                QVERIFY(s.shown(roof) && s.shown(floor));
                const QString holes = shapesOnRoofs ? floor : roof;
                // OrdineBuchi 0 shows buchi1 and hides buchi2, 1 does the opposite.
                QVERIFY(s.shown(holes + ".buchi" + QString::number(b->OrdineBuchi + 1)));
                QVERIFY(s.hidden(holes + ".buchi" + QString::number(2 - b->OrdineBuchi)));
                const QString shapes = shapesOnRoofs ? roof : floor;
                QVERIFY(s.hidden(shapes + ".buchi1") && s.hidden(shapes + ".buchi2"));
                QVERIFY(s.shown(shapes + ".quarto"));
            }
            for (int n = 1; n <= 48; ++n) {
                const QString clip = "_root.f" + QString::number(n);
                QVERIFY(s.shown(clip) && s.shown(clip + ".sfondo") && s.hidden(clip + ".bocca"));
                // Cells 1 to 16 are house 1, 17 to 32 house 2, 33 to 48 house 3.
                QCOMPARE(b->Caratteristiche[n][1], b->ColoriCase[(n - 1) / 16 + 1]);
                // Right after building only the presented cell is marked used.
                QCOMPARE(bool(b->CelleUsate[n]), n == b->CellaPresentata);
            }
            QCOMPARE(b->NumeroCelleUsate, 1);
        }
    }

    void housesShapesOnFloorsHolesOnRoofsAscending()
    {
        BoardRig<ThreeHousesBoard> rig;
        // houses 2,1,3; holes on the roofs; floor shapes 4,3,2,1; order 0.
        rig.random.script({0.5, 0.1, 0.9, 0.6, 0.9, 0.6, 0.3, 0.0, 0.2});
        rig.board->Attiva();
        auto* b = rig.board;
        // Entry 1 of ColoriCase is house 1; the leading 0 fills the unused slot 0.
        QCOMPARE(b->ColoriCase, (std::vector<qint16>{0, 2, 1, 3}));
        QCOMPARE(b->CriterioTetti, 3);
        QCOMPARE(b->FormePiani, (std::vector<qint16>{0, 4, 3, 2, 1}));
        QCOMPARE(b->OrdineBuchi, 0);
        // House 2, row 3, column 4: cell 16 + 8 + 4.
        QCOMPARE(b->Caratteristiche[28], (CellPlacement::Row{0, 1, 2, 3}));
        // Cell 33 is house 3, row 1, column 1: colour 3, floor shape 4, and with ascending holes
        // 0.
        QCOMPARE(b->Caratteristiche[33], (CellPlacement::Row{0, 3, 4, 0}));
        ClipStates s(rig.scene.operationLog());
        QVERIFY(s.shown("_root.tetti3.buchi1"));
        QVERIFY(s.hidden("_root.tetti3.buchi2"));
        // Floors that carry shape keep their patches as the scene has them.
        QVERIFY(!s.colour.contains("_root.piani2.col3"));
        QVERIFY(!s.visible.contains("_root.piani2.col3"));
    }

    // ---- two-level tree -----------------------------------------------
    void treeByShape()
    {
        // Tree with three first-level branches of four leaves each, twelve leaves in all.
        BoardRig<TwoLevelTree> rig;
        // branches 3,2,1; shapes on the second level: 2,4,1,3.
        rig.random.script({0.9, 0.5, 0.0, 0.0, 0.3, 0.9, 0.0, 0.6});
        rig.board->Attiva();
        auto* b = rig.board;
        QCOMPARE(b->ColoriPrimoLivello, (std::vector<qint16>{0, 3, 2, 1}));
        // SceltaSecCar 0 puts shape on the second level; 1 puts holes there.
        QCOMPARE(b->SceltaSecCar, 0);
        QCOMPARE(b->FormeSecondoLivello, (std::vector<qint16>{0, 2, 4, 1, 3}));
        ClipStates s(rig.scene.operationLog());
        for (int br = 1; br <= 3; ++br) {
            // Clips c1 to c3 are the three branches, each painted with its colour.
            QCOMPARE(s.colour["_root.c" + QString::number(br)], kColours[b->ColoriPrimoLivello[br]]);
            QVERIFY(s.shown("_root.c" + QString::number(br)));
        }
        for (int n = 1; n <= 12; ++n) {
            // Leaf n is drawn by clip c(n+3), so leaves 1 to 12 use c4 to c15.
            const QString lab = "_root.c" + QString::number(n + 3);
            QVERIFY(s.shown(lab));
            int shown = 0;
            for (int f = 1; f <= 4; ++f)
                if (s.shown(lab + "." + kSymbols[f] + "1")) {
                    ++shown;
                    QCOMPARE(b->Caratteristiche[n][2], f);
                }
            // Each leaf label shows exactly one symbol, matching the leaf's shape, and no holes.
            QCOMPARE(shown, 1);
            for (int h = 1; h <= 3; ++h)
                QVERIFY(s.hidden(lab + ".buchi" + QString::number(h)));
            // Leaves 1 to 4 hang from branch 1, 5 to 8 from branch 2, 9 to 12 from branch 3.
            QCOMPARE(b->Caratteristiche[n][1], b->ColoriPrimoLivello[(n - 1) / 4 + 1]);
            QVERIFY(b->Caratteristiche[n][3] >= 0 && b->Caratteristiche[n][3] <= 3);
        }
    }

    // Holes on the second level, descending: first leaf of a branch has 3, last has 0.
    void treeByHolesDescending()
    {
        BoardRig<TwoLevelTree> rig;
        // branches 1,2,3; second level by holes, order 1.
        rig.random.script({0.0, 0.5, 0.9, 0.9, 0.9});
        rig.board->Attiva();
        auto* b = rig.board;
        QCOMPARE(b->SceltaSecCar, 1);
        QCOMPARE(b->OrdineBuchi, 1);
        ClipStates s(rig.scene.operationLog());
        // Labels c4, c8 and c12 are the first leaves of each branch; each group of four shows
        // holes 3, 2, 1 and then none.
        for (int first : {4, 8, 12}) {
            QVERIFY(s.shown("_root.c" + QString::number(first) + ".buchi3"));
            QVERIFY(s.shown("_root.c" + QString::number(first + 1) + ".buchi2"));
            QVERIFY(s.shown("_root.c" + QString::number(first + 2) + ".buchi1"));
            for (int h = 1; h <= 3; ++h)
                QVERIFY(s.hidden("_root.c" + QString::number(first + 3) + ".buchi" + QString::number(h)));
            for (int k = first; k < first + 4; ++k)
                for (int f = 1; f <= 4; ++f)
                    QVERIFY(s.hidden("_root.c" + QString::number(k) + "." + kSymbols[f] + "1"));
        }
        for (int leaf : {1, 5, 9})
            QCOMPARE(b->Caratteristiche[leaf][3], 3);
        for (int leaf : {4, 8, 12})
            QCOMPARE(b->Caratteristiche[leaf][3], 0);
        QSet<int> figures;
        for (int n = 1; n <= 12; ++n)
            figures << figureKey(b->Caratteristiche[n]);
        // Shape is not on the second level here, yet all twelve leaves still differ.
        QCOMPARE(figures.size(), 12);
    }

    // Clicks on road segments s0 to s15 only recolour them; a command with another action name is
    // treated as a drop.
    void roadClicks()
    {
        BoardRig<TwoLevelTree> rig;
        rig.board->Attiva();
        const int presented = rig.board->CellaPresentata;
        ClipStates built(rig.scene.operationLog());
        for (int k = 0; k < 16; ++k)
            QVERIFY(built.shown("_root.s" + QString::number(k)));
        // Only segments 1 to 12 are greyed when built; s0 and s13 to s15 keep the colour the scene
        // has.
        for (int k = 1; k <= 12; ++k)
            QCOMPARE(built.colour["_root.s" + QString::number(k)], "CCCCCC");
        QVERIFY(!built.colour.contains("_root.s0") && !built.colour.contains("_root.s13"));

        rig.scene.clearLog();
        // Clicking the presented leaf's segment, s0 and s15 twice each paint them the clicked
        // colour; a repeated click changes nothing visible.
        rig.scene.raiseCommand("s" + QString::number(presented), "strada");
        rig.scene.raiseCommand("s0", "strada");
        rig.scene.raiseCommand("s15", "strada");
        rig.scene.raiseCommand("s15", "strada");
        rig.scene.raiseCommand("s16", "strada");  // names no segment
        rig.scene.raiseCommand("s3", "Strada");   // not a road click: a drop
        // The capitalised action name is not the road action, so that command goes down the drop
        // path and its number 3 names leaf 3, giving exactly one judgement.
        const int judged = rig.feedback.right + rig.feedback.wrong; // only the drop on leaf 3
        ClipStates s(rig.scene.operationLog());
        QCOMPARE(s.colour["_root.s" + QString::number(presented)], "33FF99");
        QCOMPARE(s.colour["_root.s0"], "33FF99");
        QCOMPARE(s.colour["_root.s15"], "33FF99");
        QVERIFY(!s.colour.contains("_root.s16"));
        // A road click never fills a cell; only if leaf 3 was the presented one did the drop on 3
        // answer it.
        QVERIFY(!s.disabled.contains("_root.f" + QString::number(presented)) || presented == 3);
        QCOMPARE(judged, 1);

        // The leaf of the road click is judged normally afterwards.
        if (rig.board->CellaPresentata == presented && presented != 3) {
            // The road click left the presentation pending, so a right drop still counts as the
            // first right answer.
            rig.dropRight();
            QCOMPARE(rig.feedback.right, 1);
        }
        // The next board greys segments 1 to 12 only.
        while (rig.board->boardNumber() == 1)
            rig.dropRight();
        // The log was not cleared, so it spans both boards, and the last operation on each segment
        // wins.
        ClipStates after(rig.scene.operationLog());
        // Building the next board greys 1 to 12 again, clearing the clicked colour; s0 and s15 lie
        // outside that range and stay clicked.
        QCOMPARE(after.colour["_root.s" + QString::number(presented)], "CCCCCC");
        QCOMPARE(after.colour["_root.s0"], "33FF99");
        QCOMPARE(after.colour["_root.s15"], "33FF99");
    }

    void roadClickNeverCounts()
    {
        BoardRig<TwoLevelTree> rig;
        rig.board->Attiva();
        // Every segment, including the presented leaf's, is clicked.
        for (int k = 0; k < 16; ++k)
            rig.scene.raiseCommand("s" + QString::number(k), "strada");
        QCOMPARE(rig.feedback.right, 0);
        QCOMPARE(rig.feedback.wrong, 0);
        QVERIFY(rig.pauses.isEmpty());
        // Road clicks present no new figure, so only the first presentation is counted.
        QCOMPARE(rig.board->NumeroCelleUsate, 1);
    }
};

QTEST_GUILESS_MAIN(TestBoards)
#include "tst_Boards.moc"
