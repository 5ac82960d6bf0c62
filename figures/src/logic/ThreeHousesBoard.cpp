// SPDX-License-Identifier: GPL-3.0-or-later
#include "ThreeHousesBoard.h"

#include "RandomSource.h"
#include "Modulo1.h"

namespace {
// The order matches shape codes 1..4: shape code c uses kSymbols[c - 1].
const char* const kSymbols[4] = {".tondo", ".quadrato", ".rettangolo", ".triangolo"};
// Example: strip(true, 2) is "_root.tetti2" and strip(false, 3) is "_root.piani3".
QString strip(bool roofs, int house)
{
    return (roofs ? QStringLiteral("_root.tetti") : QStringLiteral("_root.piani")) + QString::number(house);
}
// Example: cell 38 is in house 3, with m = 6, row 2 and column 2. Cell 20 is in house 2, row 1,
// column 4.
int houseOf(int n) { return (n - 1) / 16 + 1; }
int rowOf(int n) { return (n - 16 * (houseOf(n) - 1) - 1) / 4 + 1; }
int columnOf(int n) { return (n - 16 * (houseOf(n) - 1) - 1) % 4 + 1; }
} // namespace

ThreeHousesBoard::ThreeHousesBoard() : ThreeHousesBoard(RandomSource::instance()) {}

// ColoriCase is read at houses 1..3 and the shape tables at slots 1..4. Index 0 is unused.
ThreeHousesBoard::ThreeHousesBoard(RandomSource& random, QObject* parent)
    : CellPlacement(8, 48, 3.0, true, random, parent), ColoriCase(4, 0), FormeTetti(5, 0), FormePiani(5, 0)
{
}

void ThreeHousesBoard::GeneraEsercizio()
{
    beginBoard();
    // No cell is out of play here, so the used count starts at zero.
    NumeroCelleUsate = 0;
    // The strips and every cell's characteristics are set before the cells are reset and shown.
    TrovaTettiEPiani();
    for (int n = 1; n <= 48; ++n) {
        resetCell(n);
        setVisible(figureClip(n), true);
    }
    PercorsoClip.clear();
    PresentaZembrino();
}

void ThreeHousesBoard::TrovaTettiEPiani()
{
    // Each house's colour goes on all four patches of its roof, and every cell takes the colour of
    // its own house.
    ColoriCase = drawArrangement(3, 3);
    for (int k = 1; k <= 4; ++k)
        for (int h = 1; h <= 3; ++h)
            paint(strip(true, h) + QStringLiteral(".col") + QString::number(k),
                  Modulo1::Colori[ColoriCase[static_cast<size_t>(h)]]);
    PercorsoClip.clear();
    for (int n = 1; n <= 48; ++n)
        Caratteristiche[static_cast<size_t>(n)][ColColore] = ColoriCase[static_cast<size_t>(houseOf(n))];
    // The draw lands on 2 or 3. With 2, shapes run along the roofs and holes along the floors;
    // with 3, the reverse.
    CriterioTetti = static_cast<qint16>(m_random.draw(2) + 2);
    if (CriterioTetti == 2) {
        FormeSuiTetti();
        BuchiSuiPiani();
    } else {
        FormeSuiPiani();
        BuchiSuiTetti();
    }
}

void ThreeHousesBoard::shapesOnSide(bool roofs)
{
    // f refers to the chosen member table, so the draw below fills FormeTetti or FormePiani
    // directly.
    std::vector<qint16>& f = roofs ? FormeTetti : FormePiani;
    f = drawArrangement(4, 4);
    // Both hole pictures and every symbol are hidden on all three houses before the chosen symbol
    // for each slot is shown.
    for (int h = 1; h <= 3; ++h) {
        setVisible(strip(roofs, h) + QStringLiteral(".buchi1"), false);
        setVisible(strip(roofs, h) + QStringLiteral(".buchi2"), false);
    }
    for (int k = 1; k <= 4; ++k)
        for (int h = 1; h <= 3; ++h)
            for (const char* symbol : kSymbols)
                setVisible(strip(roofs, h) + QLatin1String(symbol) + QString::number(k), false);
    auto showSymbols = [&](int h) {
        for (int k = 1; k <= 4; ++k)
            setVisible(strip(roofs, h) + QLatin1String(kSymbols[f[static_cast<size_t>(k)] - 1]) + QString::number(k),
                       true);
    };
    // The two sides differ only in the order of the calls. Each ends with every house strip and
    // its .quarto clip shown.
    if (roofs) {
        for (int h = 1; h <= 3; ++h)
            showSymbols(h);
        for (int h = 1; h <= 3; ++h) {
            setVisible(strip(roofs, h) + QStringLiteral(".quarto"), true);
            setVisible(strip(roofs, h), true);
        }
    } else {
        for (int h = 1; h <= 3; ++h) {
            showSymbols(h);
            setVisible(strip(roofs, h) + QStringLiteral(".quarto"), true);
            setVisible(strip(roofs, h), true);
        }
    }
    PercorsoClip.clear();
    // Shapes along the roofs follow the column and shapes along the floors follow the row. The
    // same slot gives the same shape in every house.
    for (int n = 1; n <= 48; ++n)
        Caratteristiche[static_cast<size_t>(n)][ColForma] = f[static_cast<size_t>(roofs ? columnOf(n) : rowOf(n))];
}

void ThreeHousesBoard::holesOnSide(bool roofs)
{
    OrdineBuchi = static_cast<qint16>(m_random.draw(2));
    // On the roofs the patches keep the house colours painted by TrovaTettiEPiani. On the floors
    // the patches are painted white.
    if (roofs) {
        for (int h = 1; h <= 3; ++h) {
            setVisible(strip(true, h) + QStringLiteral(".buchi1"), OrdineBuchi == 0);
            setVisible(strip(true, h) + QStringLiteral(".buchi2"), OrdineBuchi == 1);
        }
        for (int k = 1; k <= 4; ++k)
            for (int h = 1; h <= 3; ++h)
                for (const char* symbol : kSymbols)
                    setVisible(strip(true, h) + QLatin1String(symbol) + QString::number(k), false);
        for (int h = 1; h <= 3; ++h) {
            setVisible(strip(true, h), true);
            PercorsoClip.clear();
        }
    } else {
        for (int h = 1; h <= 3; ++h) {
            const QString s = strip(false, h);
            setVisible(s + QStringLiteral(".buchi1"), OrdineBuchi == 0);
            setVisible(s + QStringLiteral(".buchi2"), OrdineBuchi == 1);
            for (int k = 1; k <= 4; ++k) {
                const QString patch = s + QStringLiteral(".col") + QString::number(k);
                paint(patch, QStringLiteral("FFFFFF"));
                setVisible(patch, true);
                for (const char* symbol : kSymbols)
                    setVisible(s + QLatin1String(symbol) + QString::number(k), false);
            }
            setVisible(s + QStringLiteral(".quarto"), true);
            setVisible(s, true);
            PercorsoClip.clear();
        }
    }
    // Example: row 4 with OrdineBuchi 1 gives 4 - 4 = 0 holes, and with OrdineBuchi 0 gives 3
    // holes.
    for (int n = 1; n <= 48; ++n) {
        const int slot = roofs ? columnOf(n) : rowOf(n);
        Caratteristiche[static_cast<size_t>(n)][ColBuchi] = static_cast<qint16>(OrdineBuchi == 0 ? slot - 1 : 4 - slot);
    }
}
