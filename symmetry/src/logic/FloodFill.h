// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QRect>
#include <cstdint>

// Paints with `colour` (an RGB32 pixel value) the 4-connected area of image
// whose pixels have exactly the colour found at (x, y).  A seed outside the
// image fills nothing.  Returns the rectangle that was painted (empty when
// nothing changed).  The image must be Format_RGB32 or Format_ARGB32.
QRect floodFill(QImage& image, int x, int y, std::uint32_t colour);
