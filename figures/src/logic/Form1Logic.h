// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ExerciseLogic.h"

// The three houses: each roof has one of the three colours, in a new order for
// every exercise; the child drops the figure on the house of its colour.  A
// right figure shrinks into the next place of that house; a wrong house turns
// the figure's mouth upside down.  An exercise ends when a house holds six
// figures or ten figures are placed.
class Form1Logic : public ExerciseLogic
{
    Q_OBJECT
public:
    explicit Form1Logic(QObject* parent = nullptr);

    QString ColoreCasa[4];          // roof colour RRGGBB of houses 1-3
    int CoordinateCase[4][7][3] {}; // (house, place, 1 = _y / 2 = _x)
    int ContaColore[4] {};          // figures of each colour in this exercise

    void GeneraEsercizio();
    void SistemaZembrino();
    void LeggiCoordinateCase();

    // Stage position (_x, _y) of a place of a house.
    static int placeX(int casa, int posto);
    static int placeY(int casa, int posto);

protected:
    void Avvia() override;
    void Giudica(const QString& command, const QString& args) override;
    void ContaFigura() override;
};
