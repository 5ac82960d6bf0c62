// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QRect>

class QPainter;

namespace BasGradate {
// Fills rect with a gradient from c1 at the top-left to c2 at the
// bottom-right: left to right for direction 0, top to bottom for 1.
void GradientRect(QPainter& p, const QRect& rect, const QColor& c1, const QColor& c2, int direction);
} // namespace BasGradate
