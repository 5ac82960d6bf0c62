// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where a character stands and how it grows: the arithmetic of the windows
// that show it, kept apart so that it can be checked.
namespace CharacterPlacement {

// Twips per pixel of the window designs.
constexpr int TwipsPerPixel = 15;
// How much a character grows each way each time its window is activated.
constexpr int Growth = 20;

// The character's top-left corner for a marker box given in twips: a third
// of the box's width (rounded to whole twips, then divided as integers) to the
// right of its left edge and a third of its height below its top, converted
// to pixels.  Halves round to even; the results are 16-bit.
QPoint fromTwips(double left, double top, float width, float height, double twipsPerPixelX,
                 double twipsPerPixelY);

// The same for a marker box in the window's live pixel geometry.
QPoint fromGeometry(const QRect& box);

// The size after one activation: 20 pixels more each way, never beyond twice
// the design size (it would otherwise grow with every activation).
QSize grown(QSize current, QSize design);

// A size made to fit into room, keeping its proportions: unchanged when it
// fits, else as large as the room allows (at least 1 x 1).
QSize fitted(QSize size, QSize room);

// Where a character of a size (that fits the place) stands in its place: its
// top-left corner at anchor, moved back toward the place's top-left corner as
// far as needed to keep the whole character inside the place.
QRect inPlace(QPoint anchor, QSize size, const QRect& place);

} // namespace CharacterPlacement
