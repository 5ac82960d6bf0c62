// SPDX-License-Identifier: GPL-3.0-or-later
#include "Form2.h"

#include "EsercizioPratiForme.h"
#include "FormRegistry.h"

// The Form2 window is built with default settings: the movie fills the client area, with the
// default design size.
Form2::Form2() : ExerciseWindow(QStringLiteral("Form2"), new EsercizioPratiForme) {}

Form2& Form2::instance()
{
    static auto* form = new Form2;
    return *form;
}

EsercizioPratiForme* Form2::esercizio() const
{
    // Safe because the constructor always passes an EsercizioPratiForme.
    return static_cast<EsercizioPratiForme*>(logic());
}

// Menu entry 1 opens the single Form2.
static FormRegistry::Registrar registrar(1, [] { Form2::instance().mostra(); });
