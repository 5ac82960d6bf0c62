// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "clsResize.h"

#include <memory>

// The program's one rescaling object: every window's load replaces it with a
// new one bound to itself; the resize handlers rescale through it.
extern std::unique_ptr<clsResize> Ridimensionatore;
