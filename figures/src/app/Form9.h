// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ExerciseWindow.h"

class TwoLevelTree;

// Placing figures: the two-level tree (menu entry 8).
class Form9 : public ExerciseWindow
{
    Q_OBJECT
public:
    static Form9& instance();
    TwoLevelTree* esercizio() const;

private:
    Form9();
};
