// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ExerciseWindow.h"

class EsercizioPratiForme;

// The shape meadows (menu entry 1).
class Form2 : public ExerciseWindow
{
    Q_OBJECT
public:
    static Form2& instance();
    EsercizioPratiForme* esercizio() const;

private:
    Form2();
};
