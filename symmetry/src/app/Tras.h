// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "BgrColor.h"

class QWidget;

// Window translucency.
namespace Tras {
// True where windows can be made translucent.
bool IsLayeredOS();
// With a colour key of 0: the window's opacity 0..255.  Otherwise the
// key colour becomes transparent (the window is masked where it shows it).
void SetAlpha(QWidget* window, BgrColor colorKey, int opacity);
} // namespace Tras
