// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ExerciseWindow.h"

class ThreeHousesBoard;

// Placing figures: three houses with roofs and floors (menu entry 7).
class Form8 : public ExerciseWindow
{
    Q_OBJECT
public:
    static Form8& instance();
    ThreeHousesBoard* esercizio() const;

private:
    Form8();
};
