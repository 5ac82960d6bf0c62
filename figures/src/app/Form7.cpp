// SPDX-License-Identifier: GPL-3.0-or-later
#include "Form7.h"

#include "FormRegistry.h"
#include "RoofsAndFloorsTable.h"

// The Form7 window is built with default settings: the movie fills the client area, with the
// default design size.
Form7::Form7() : ExerciseWindow(QStringLiteral("Form7"), new RoofsAndFloorsTable) {}

Form7& Form7::instance()
{
    static auto* form = new Form7;
    return *form;
}

RoofsAndFloorsTable* Form7::esercizio() const
{
    // Safe because the constructor always passes a RoofsAndFloorsTable.
    return static_cast<RoofsAndFloorsTable*>(logic());
}

// Menu entry 6 opens the single Form7.
static FormRegistry::Registrar registrar(6, [] { Form7::instance().mostra(); });
