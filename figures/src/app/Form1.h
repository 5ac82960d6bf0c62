// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ExerciseWindow.h"

class Form1Logic;

// The three houses (menu entry 0).
class Form1 : public ExerciseWindow
{
    Q_OBJECT
public:
    static Form1& instance();
    Form1Logic* esercizio() const;

private:
    Form1();
};
