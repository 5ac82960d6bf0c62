// SPDX-License-Identifier: GPL-3.0-or-later
#include "Ridimensionatore.h"

// Null until a window's load binds one; that window's unload clears it.
std::unique_ptr<clsResize> Ridimensionatore;
