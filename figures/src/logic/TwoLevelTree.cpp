// SPDX-License-Identifier: GPL-3.0-or-later
#include "TwoLevelTree.h"

#include "RandomSource.h"
#include "Modulo1.h"

namespace {
// Label and road clip paths, for example "_root.c5" and "_root.s12".
QString label(int k) { return QStringLiteral("_root.c") + QString::number(k); }
QString road(int k) { return QStringLiteral("_root.s") + QString::number(k); }
// The order matches shape codes 1..4, as used for the second-level labels.
const char* const kLabelSymbols[4] = {".tondo1", ".quadrato1", ".rettangolo1", ".triangolo1"};
} // namespace

TwoLevelTree::TwoLevelTree() : TwoLevelTree(RandomSource::instance()) {}

TwoLevelTree::TwoLevelTree(RandomSource& random, QObject* parent)
    : CellPlacement(9, 12, 2.0, false, random, parent), ColoriPrimoLivello(4, 0), FormeSecondoLivello(5, 0)
{
}

void TwoLevelTree::GeneraEsercizio()
{
    beginBoard();
    NumeroCelleUsate = 0;
    TrovaCartellini();
    // Roads s1..s12 are painted grey, one per leaf, after TrovaCartellini has shown all sixteen
    // segments.
    for (int i = 1; i <= 12; ++i) {
        resetCell(i);
        paint(road(i), roadGrey());
        setVisible(figureClip(i), true);
    }
    PercorsoClip.clear();
    PresentaZembrino();
}

void TwoLevelTree::TrovaCartellini()
{
    // Labels c1..c3 take the branch colours. Leaf n takes the colour of its branch; for example,
    // leaf 6 is on branch 2.
    ColoriPrimoLivello = drawArrangement(3, 3);
    for (int k = 0; k < kRoadSegments; ++k)
        setVisible(road(k), true);
    for (int b = 1; b <= 3; ++b) {
        paint(label(b), Modulo1::Colori[ColoriPrimoLivello[static_cast<size_t>(b)]]);
        setVisible(label(b), true);
    }
    PercorsoClip.clear();
    for (int n = 1; n <= 12; ++n)
        Caratteristiche[static_cast<size_t>(n)][ColColore] = ColoriPrimoLivello[static_cast<size_t>((n - 1) / 4 + 1)];
    // 0 puts shapes on the second level and 1 puts holes there. The other characteristic is then
    // drawn per leaf.
    SceltaSecCar = static_cast<qint16>(m_random.draw(2));
    if (SceltaSecCar == 0)
        FormeSecCar();
    else
        BuchiSecCar();
}

void TwoLevelTree::hideLabelSymbols()
{
    // Every label, c1..c15, loses all of its hole and shape pictures, so only the ones chosen
    // afterwards stay visible.
    for (int k = 1; k <= 15; ++k) {
        for (int h = 1; h <= 3; ++h)
            setVisible(label(k) + QStringLiteral(".buchi") + QString::number(h), false);
        for (const char* symbol : kLabelSymbols)
            setVisible(label(k) + QLatin1String(symbol), false);
    }
}

void TwoLevelTree::FormeSecCar()
{
    FormeSecondoLivello = drawArrangement(4, 4);
    hideLabelSymbols();
    // Branches 1..3 use labels c4..c7, c8..c11 and c12..c15. Slot s of each branch shows the
    // symbol of FormeSecondoLivello[s].
    for (int first : {4, 8, 12})
        for (int s = 1; s <= 4; ++s)
            setVisible(label(first + s - 1) + QLatin1String(kLabelSymbols[FormeSecondoLivello[static_cast<size_t>(s)] - 1]),
                       true);
    for (int k = 1; k <= 15; ++k)
        setVisible(label(k), true);
    PercorsoClip.clear();
    for (int n = 1; n <= 12; ++n)
        Caratteristiche[static_cast<size_t>(n)][ColForma] = FormeSecondoLivello[static_cast<size_t>((n - 1) % 4 + 1)];
    // Holes are not on the tree, so each leaf draws its own count from 0..3.
    for (int n = 1; n <= 12; ++n)
        Caratteristiche[static_cast<size_t>(n)][ColBuchi] = static_cast<qint16>(m_random.draw(4));
}

void TwoLevelTree::BuchiSecCar()
{
    OrdineBuchi = static_cast<qint16>(m_random.draw(2));
    hideLabelSymbols();
    // With order 0, the first label of each group shows no hole picture and the next three show
    // buchi1..3. With order 1, the first three show buchi3..1 and the last shows none. Either way
    // this matches the counts written below.
    for (int first : {4, 8, 12}) {
        if (OrdineBuchi == 0) {
            setVisible(label(first + 1) + QStringLiteral(".buchi1"), true);
            setVisible(label(first + 2) + QStringLiteral(".buchi2"), true);
            setVisible(label(first + 3) + QStringLiteral(".buchi3"), true);
        } else {
            setVisible(label(first) + QStringLiteral(".buchi3"), true);
            setVisible(label(first + 1) + QStringLiteral(".buchi2"), true);
            setVisible(label(first + 2) + QStringLiteral(".buchi1"), true);
        }
    }
    for (int k = 1; k <= 15; ++k)
        setVisible(label(k), true);
    PercorsoClip.clear();
    for (int n = 1; n <= 12; ++n) {
        const int s = (n - 1) % 4 + 1;
        // Example: slot 2 gets 1 hole with OrdineBuchi 0 and 2 holes with OrdineBuchi 1.
        Caratteristiche[static_cast<size_t>(n)][ColBuchi] = static_cast<qint16>(OrdineBuchi == 0 ? s - 1 : 4 - s);
    }
    for (int n = 1; n <= 12; ++n)
        Caratteristiche[static_cast<size_t>(n)][ColForma] = static_cast<qint16>(m_random.draw(4) + 1);
}

bool TwoLevelTree::handleOtherCommand(int n, const QString& args)
{
    // Any argument other than "strada" returns false, and the command is left unhandled here.
    if (args != QLatin1String("strada"))
        return false;
    // A road click: the segment turns green; nothing is judged or counted.
    if (n >= 0 && n < kRoadSegments) {
        paint(road(n), roadGreen());
        PercorsoClip.clear();
    }
    return true;
}
