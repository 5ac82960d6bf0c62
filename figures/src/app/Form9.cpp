// SPDX-License-Identifier: GPL-3.0-or-later
#include "Form9.h"

#include "FormRegistry.h"
#include "TwoLevelTree.h"

// The Form9 window is built with default settings: the movie fills the client area, with the
// default design size.
Form9::Form9() : ExerciseWindow(QStringLiteral("Form9"), new TwoLevelTree) {}

Form9& Form9::instance()
{
    static auto* form = new Form9;
    return *form;
}

TwoLevelTree* Form9::esercizio() const
{
    // Safe because the constructor always passes a TwoLevelTree.
    return static_cast<TwoLevelTree*>(logic());
}

// Menu entry 8 opens the single Form9.
static FormRegistry::Registrar registrar(8, [] { Form9::instance().mostra(); });
