// SPDX-License-Identifier: GPL-3.0-or-later
#include "Form3.h"

#include "EsercizioPratiCaratteristica.h"
#include "FormRegistry.h"

// The Form3 window is built with default settings: the movie fills the client area, with the
// default design size.
Form3::Form3() : ExerciseWindow(QStringLiteral("Form3"), new EsercizioPratiCaratteristica) {}

Form3& Form3::instance()
{
    static auto* form = new Form3;
    return *form;
}

EsercizioPratiCaratteristica* Form3::esercizio() const
{
    // Safe because the constructor always passes an EsercizioPratiCaratteristica.
    return static_cast<EsercizioPratiCaratteristica*>(logic());
}

// Menu entry 2 opens the single Form3.
static FormRegistry::Registrar registrar(2, [] { Form3::instance().mostra(); });
