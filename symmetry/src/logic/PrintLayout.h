// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QSize>

// Where the canvas lands on a printed page: 32 printer pixels from the top-left
// corner of the printable area, at the size it has on the screen; a canvas that
// does not fit between margins of 32 printer pixels is scaled down, keeping its
// proportions, until it does.
namespace PrintLayout {

inline constexpr int Margin = 32;

// canvas: the canvas in screen pixels at screenDpi; printable: the page's
// printable area in printer pixels at printerDpi (origin 0, 0).
QRect placement(QSize canvas, double screenDpi, QSize printable, double printerDpi);

} // namespace PrintLayout
