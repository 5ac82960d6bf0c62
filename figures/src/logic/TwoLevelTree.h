// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CellPlacement.h"

// A tree of 12 leaves: the first level splits by colour (labels c1..c3), the
// second splits every branch into four by shape or by holes (labels c4..c15,
// label n+3 on the path to leaf n).  Leaf n: branch (n-1) div 4 + 1, slot
// (n-1) mod 4 + 1.  The road segments s0..s15 turn green when clicked.
class TwoLevelTree : public CellPlacement
{
    Q_OBJECT
public:
    explicit TwoLevelTree(RandomSource& random, QObject* parent = nullptr);
    TwoLevelTree();

    void GeneraEsercizio() override;

    static constexpr int kRoadSegments = 16; // s0..s15
    static QString roadGrey() { return QStringLiteral("cccccc"); }
    static QString roadGreen() { return QStringLiteral("33ff99"); }

    std::vector<qint16> ColoriPrimoLivello;  // branches 1..3
    qint16 SceltaSecCar = 0;                 // 0 shapes, 1 holes on the second level
    std::vector<qint16> FormeSecondoLivello; // slots 1..4
    qint16 OrdineBuchi = 0;                  // 0: 0,1,2,3 holes; 1: 3,2,1,0

protected:
    bool handleOtherCommand(int n, const QString& args) override;

private:
    void TrovaCartellini();
    void FormeSecCar();
    void BuchiSecCar();
    void hideLabelSymbols();
};
