// SPDX-License-Identifier: GPL-3.0-or-later
#include "Form8.h"

#include "FormRegistry.h"
#include "ThreeHousesBoard.h"

// The Form8 window is built with default settings: the movie fills the client area, with the
// default design size.
Form8::Form8() : ExerciseWindow(QStringLiteral("Form8"), new ThreeHousesBoard) {}

Form8& Form8::instance()
{
    static auto* form = new Form8;
    return *form;
}

ThreeHousesBoard* Form8::esercizio() const
{
    // Safe because the constructor always passes a ThreeHousesBoard.
    return static_cast<ThreeHousesBoard*>(logic());
}

// Menu entry 7 opens the single Form8.
static FormRegistry::Registrar registrar(7, [] { Form8::instance().mostra(); });
