// SPDX-License-Identifier: GPL-3.0-or-later
#include "Form1.h"

#include "Form1Logic.h"
#include "FormRegistry.h"

// The Form1 window is built with default settings: the movie fills the client area, and the design
// size is 12000×9000 twips.
Form1::Form1() : ExerciseWindow(QStringLiteral("Form1"), new Form1Logic) {}

Form1& Form1::instance()
{
    // Built on first use and never deleted, so the window lives until the program exits.
    static auto* form = new Form1;
    return *form;
}

Form1Logic* Form1::esercizio() const
{
    return static_cast<Form1Logic*>(logic());
}

// Menu entry 0 opens the single Form1.
static FormRegistry::Registrar registrar(0, [] { Form1::instance().mostra(); });
