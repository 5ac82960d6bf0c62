// SPDX-License-Identifier: GPL-3.0-or-later
#include "Form5.h"

#include "FormRegistry.h"

// Passing true gives the sentence exercise built with the "e" conjunction.
Form5::Form5() : FormAppartenenza(QStringLiteral("Form5"), true) {}

Form5& Form5::instance()
{
    static auto* form = new Form5;
    return *form;
}

// Menu entry 4 opens the single Form5.
static FormRegistry::Registrar registrar(4, [] { Form5::instance().mostra(); });
