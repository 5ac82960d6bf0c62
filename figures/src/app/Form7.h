// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ExerciseWindow.h"

class RoofsAndFloorsTable;

// Placing figures: one table of roofs and floors (menu entry 6).
class Form7 : public ExerciseWindow
{
    Q_OBJECT
public:
    static Form7& instance();
    RoofsAndFloorsTable* esercizio() const;

private:
    Form7();
};
