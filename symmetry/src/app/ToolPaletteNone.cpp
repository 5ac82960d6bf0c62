// SPDX-License-Identifier: GPL-3.0-or-later
// Until the tool palette is part of the program, it runs without one.
#include "ToolPalette.h"

QWidget* createToolPalette(colors*)
{
    return nullptr;
}
