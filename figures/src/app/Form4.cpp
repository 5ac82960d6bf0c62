// SPDX-License-Identifier: GPL-3.0-or-later
#include "Form4.h"

#include "FormRegistry.h"

// Passing false gives the sentence exercise built with the "o" conjunction.
Form4::Form4() : FormAppartenenza(QStringLiteral("Form4"), false) {}

Form4& Form4::instance()
{
    static auto* form = new Form4;
    return *form;
}

// Menu entry 3 opens the single Form4.
static FormRegistry::Registrar registrar(3, [] { Form4::instance().mostra(); });
