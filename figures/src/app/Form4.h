// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FormAppartenenza.h"

// Sentence membership with "o" (menu entry 3).
class Form4 : public FormAppartenenza
{
    Q_OBJECT
public:
    static Form4& instance();

private:
    Form4();
};
