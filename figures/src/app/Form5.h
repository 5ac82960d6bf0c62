// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FormAppartenenza.h"

// Sentence membership with "e" (menu entry 4).
class Form5 : public FormAppartenenza
{
    Q_OBJECT
public:
    static Form5& instance();

private:
    Form5();
};
