// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CellPlacement.h"

// One table of 4 x 4 cells: the roof strip names one characteristic per
// column, the floor strip another per row, the third is random per cell.
// Cell n lies under roof slot ((n-1) mod 4)+1 and beside floor slot
// ((n-1) div 4)+1.  With colour on a strip only three slots are used and the
// fourth column or row is out of play.
class RoofsAndFloorsTable : public CellPlacement
{
    Q_OBJECT
public:
    explicit RoofsAndFloorsTable(RandomSource& random, QObject* parent = nullptr);
    RoofsAndFloorsTable();

    void GeneraEsercizio() override;

    // Criterion codes: 1 colour, 2 shape, 3 holes.
    qint16 CriterioTetti = 0;
    qint16 CriterioPiani = 0;
    qint16 CriterioTerzo = 0;
    std::vector<qint16> ColoriTetti, ColoriPiani; // slots 1..3
    std::vector<qint16> FormeTetti, FormePiani;   // slots 1..4
    qint16 OrdineBuchi = 0;                       // 0: 0,1,2,3 holes; 1: 3,2,1,0

private:
    void TrovaTetti();
    void TrovaPiani();
    void coloursOnStrip(const QString& strip, std::vector<qint16>& colours);
    void shapesOnStrip(const QString& strip, std::vector<qint16>& shapes);
    void holesOnStrip(const QString& strip);
    void layoutBeforeReset();
    void layoutAfterReset();
    void TrovaCaratteristiche();
    void TrovaColore();
    void TrovaForma();
    void TrovaBuchi();
};
