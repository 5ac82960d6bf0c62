// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QSize>

// Stored sizes and places made safe to use.  The settings store may hold
// anything (a copied or hand-edited file): a size of 0 or of billions, a
// place far off the screen.  Everything is clamped before it is converted
// to whole pixels, so nothing overflows and nothing unusable is built.
namespace WindowPlacement {

constexpr int TwipsPerPixel = 15;

// A stored number rounded to whole units within lo..hi.
int clampedInt(double value, int lo, int hi);

// The canvas window's place and size (its own rectangle, the frame a window
// manager draws around it left out) in pixels from the stored values in
// twips: at least `minimum` and at most the available screen, and wholly
// inside it.
QRect canvasWindow(double left, double top, double width, double height, const QRect& available,
                   const QSize& minimum);

} // namespace WindowPlacement
