// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CellPlacement.h"

// Three houses of 4 x 4 cells, one per colour (painted on its roofs).  One of
// shape and holes lies along the roofs, the other along the floors, the same
// in every house, so the 48 cells hold the 48 possible figures once each.
// Cell n: house (n-1) div 16 + 1; within it m = n - 16(house-1), row
// (m-1) div 4 + 1, column (m-1) mod 4 + 1.
class ThreeHousesBoard : public CellPlacement
{
    Q_OBJECT
public:
    explicit ThreeHousesBoard(RandomSource& random, QObject* parent = nullptr);
    ThreeHousesBoard();

    void GeneraEsercizio() override;

    std::vector<qint16> ColoriCase;             // houses 1..3
    qint16 CriterioTetti = 0;                   // 2 shape on the roofs, 3 holes on the roofs
    std::vector<qint16> FormeTetti, FormePiani; // slots 1..4
    qint16 OrdineBuchi = 0;

private:
    void TrovaTettiEPiani();
    void FormeSuiTetti() { shapesOnSide(true); }
    void FormeSuiPiani() { shapesOnSide(false); }
    void BuchiSuiTetti() { holesOnSide(true); }
    void BuchiSuiPiani() { holesOnSide(false); }
    void shapesOnSide(bool roofs);
    void holesOnSide(bool roofs);
};
