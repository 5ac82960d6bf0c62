// SPDX-License-Identifier: GPL-3.0-or-later
#include "RoofsAndFloorsTable.h"

#include "RandomSource.h"
#include "Modulo1.h"

namespace {
// Strip clip paths. Slot patches are "<strip>.colK" and symbols are "<strip>.<shape>K", with K
// from 1 to 4.
const QString kRoofs = QStringLiteral("_root.tetti");
const QString kFloors = QStringLiteral("_root.piani");
// The order matches shape codes 1..4: shape code c uses kSymbols[c - 1].
const char* const kSymbols[4] = {".tondo", ".quadrato", ".rettangolo", ".triangolo"};
// Example: cell 7 gives roofSlot (6 mod 4) + 1 = 3 and floorSlot (6 div 4) + 1 = 2.
int roofSlot(int cell) { return (cell - 1) % 4 + 1; }
int floorSlot(int cell) { return (cell - 1) / 4 + 1; }
} // namespace

// The default form uses the shared RandomSource instance.
RoofsAndFloorsTable::RoofsAndFloorsTable() : RoofsAndFloorsTable(RandomSource::instance()) {}

// Index 0 of each table is unused. The colour tables are read at 1..3 and the shape tables at
// 1..4.
RoofsAndFloorsTable::RoofsAndFloorsTable(RandomSource& random, QObject* parent)
    : CellPlacement(7, 16, 2.0, false, random, parent), ColoriTetti(4, 0), ColoriPiani(4, 0), FormeTetti(5, 0),
      FormePiani(5, 0)
{
}

// The criteria must be drawn before both layout steps, because those read CriterioTetti and
// CriterioPiani. The characteristics are written only after every cell has been reset.
void RoofsAndFloorsTable::GeneraEsercizio()
{
    beginBoard();
    TrovaTetti();
    TrovaPiani();
    layoutBeforeReset();
    PercorsoClip.clear();
    for (int i = 1; i <= 16; ++i)
        resetCell(i);
    layoutAfterReset();
    TrovaCaratteristiche();
    PresentaZembrino();
}

void RoofsAndFloorsTable::TrovaTetti()
{
    // Adding 1 moves the draw onto the criterion codes: 1 colour, 2 shape, 3 holes.
    CriterioTetti = static_cast<qint16>(m_random.draw(3) + 1);
    switch (CriterioTetti) {
    case 1: coloursOnStrip(kRoofs, ColoriTetti); break;
    case 2: shapesOnStrip(kRoofs, FormeTetti); break;
    default: holesOnStrip(kRoofs); break;
    }
}

void RoofsAndFloorsTable::TrovaPiani()
{
    // The floors are redrawn until they differ from the roofs, so the two strips never share a
    // criterion.
    do {
        CriterioPiani = static_cast<qint16>(m_random.draw(3) + 1);
    } while (CriterioPiani == CriterioTetti);
    // The three codes sum to 6, so this gives the remaining one. Example: roofs 2 and floors 3
    // leave 1, colour.
    CriterioTerzo = static_cast<qint16>(6 - CriterioTetti - CriterioPiani);
    switch (CriterioPiani) {
    case 1: coloursOnStrip(kFloors, ColoriPiani); break;
    case 2: shapesOnStrip(kFloors, FormePiani); break;
    default: holesOnStrip(kFloors); break;
    }
}

void RoofsAndFloorsTable::coloursOnStrip(const QString& s, std::vector<qint16>& colours)
{
    // Only slots 1..3 are painted, each with the colour of its code. Slot 4, its .quarto clip,
    // both hole pictures and every shape symbol are hidden.
    colours = drawArrangement(3, 3);
    for (int k = 1; k <= 3; ++k)
        paint(s + QStringLiteral(".col") + QString::number(k), Modulo1::Colori[colours[static_cast<size_t>(k)]]);
    setVisible(s + QStringLiteral(".col4"), false);
    setVisible(s + QStringLiteral(".quarto"), false);
    setVisible(s + QStringLiteral(".buchi1"), false);
    setVisible(s + QStringLiteral(".buchi2"), false);
    for (int k = 1; k <= 4; ++k)
        for (const char* symbol : kSymbols)
            setVisible(s + QLatin1String(symbol) + QString::number(k), false);
    setVisible(s, true);
    PercorsoClip.clear();
}

void RoofsAndFloorsTable::shapesOnStrip(const QString& s, std::vector<qint16>& shapes)
{
    // All four patches are painted white. Every symbol is hidden, then one is shown per slot.
    // Example: shapes[2] = 3 shows "<strip>.rettangolo2".
    shapes = drawArrangement(4, 4);
    setVisible(s + QStringLiteral(".buchi1"), false);
    setVisible(s + QStringLiteral(".buchi2"), false);
    for (int k = 1; k <= 4; ++k) {
        const QString patch = s + QStringLiteral(".col") + QString::number(k);
        paint(patch, QStringLiteral("FFFFFF"));
        setVisible(patch, true);
        for (const char* symbol : kSymbols)
            setVisible(s + QLatin1String(symbol) + QString::number(k), false);
    }
    for (int k = 1; k <= 4; ++k)
        setVisible(s + QLatin1String(kSymbols[shapes[static_cast<size_t>(k)] - 1]) + QString::number(k), true);
    setVisible(s + QStringLiteral(".quarto"), true);
    setVisible(s, true);
    PercorsoClip.clear();
}

void RoofsAndFloorsTable::holesOnStrip(const QString& s)
{
    // OrdineBuchi 0 shows the buchi1 picture and 1 shows buchi2. TrovaBuchi reads the same value
    // to order the hole counts.
    OrdineBuchi = static_cast<qint16>(m_random.draw(2));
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

void RoofsAndFloorsTable::layoutBeforeReset()
{
    // The criteria always differ, so at most one strip uses colour, and exactly one of the three
    // backgrounds is shown.
    const bool floorsColour = CriterioPiani == 1;
    const bool roofsColour = CriterioTetti == 1;
    setVisible(QStringLiteral("_root.grande"), !floorsColour && !roofsColour);
    setVisible(QStringLiteral("_root.verticale"), roofsColour);
    setVisible(QStringLiteral("_root.orizzontale"), floorsColour);
}

void RoofsAndFloorsTable::layoutAfterReset()
{
    // Cells of a fourth row or column that the strips leave without a value.
    auto outOfPlay = [this](int i) {
        // With colour on the roofs, the out-of-play cells are 4, 8, 12 and 16. With colour on the
        // floors, they are 13 to 16.
        return (CriterioPiani == 1 && floorSlot(i) == 4) || (CriterioTetti == 1 && roofSlot(i) == 4);
    };
    NumeroCelleUsate = 0;
    // The in-play cells are shown in a first pass, and the cells out of play are hidden in a
    // second.
    for (int i = 1; i <= 16; ++i)
        if (!outOfPlay(i))
            setVisible(figureClip(i), true);
    for (int i = 1; i <= 16; ++i) {
        if (outOfPlay(i)) {
            setVisible(figureClip(i), false);
            // Out-of-play cells are marked as already used. NumeroCelleUsate therefore starts at 4
            // with a colour strip and at 0 without one.
            CelleUsate[static_cast<size_t>(i)] = true;
            ++NumeroCelleUsate;
        }
    }
    PercorsoClip.clear();
}

void RoofsAndFloorsTable::TrovaCaratteristiche()
{
    TrovaColore();
    TrovaForma();
    TrovaBuchi();
}

void RoofsAndFloorsTable::TrovaColore()
{
    for (int n = 1; n <= 16; ++n) {
        auto& value = Caratteristiche[static_cast<size_t>(n)][ColColore];
        // Column or row 4 is left unwritten here. Those cells are the ones layoutAfterReset keeps
        // out of play.
        if (CriterioTetti == 1) {
            if (roofSlot(n) <= 3)
                value = ColoriTetti[static_cast<size_t>(roofSlot(n))];
        } else if (CriterioPiani == 1) {
            if (floorSlot(n) <= 3)
                value = ColoriPiani[static_cast<size_t>(floorSlot(n))];
        } else {
            // No strip uses colour, so each cell draws its own code from 1..3.
            value = static_cast<qint16>(m_random.draw(3) + 1);
        }
    }
}

void RoofsAndFloorsTable::TrovaForma()
{
    for (int n = 1; n <= 16; ++n) {
        auto& value = Caratteristiche[static_cast<size_t>(n)][ColForma];
        if (CriterioTetti == 2)
            value = FormeTetti[static_cast<size_t>(roofSlot(n))];
        else if (CriterioPiani == 2)
            value = FormePiani[static_cast<size_t>(floorSlot(n))];
        else
            value = static_cast<qint16>(m_random.draw(4) + 1);
    }
}

void RoofsAndFloorsTable::TrovaBuchi()
{
    for (int n = 1; n <= 16; ++n) {
        auto& value = Caratteristiche[static_cast<size_t>(n)][ColBuchi];
        int slot = 0;
        if (CriterioTetti == 3)
            slot = roofSlot(n);
        else if (CriterioPiani == 3)
            slot = floorSlot(n);
        // Example: slot 2 gets 1 hole with OrdineBuchi 0 and 2 holes with OrdineBuchi 1. Without a
        // holes strip, each cell draws 0..3.
        if (slot)
            value = static_cast<qint16>(OrdineBuchi == 0 ? slot - 1 : 4 - slot);
        else
            value = static_cast<qint16>(m_random.draw(4));
    }
}
