// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ExerciseWindow.h"

class EsercizioPratiCaratteristica;

// The has and has-not meadows (menu entry 2).
class Form3 : public ExerciseWindow
{
    Q_OBJECT
public:
    static Form3& instance();
    EsercizioPratiCaratteristica* esercizio() const;

private:
    Form3();
};
