// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>

class WmfFile;

// Draws a Windows metafile with Qt: libwmf's player reads the records and
// keeps the drawing state (pens, brushes, fonts), and calls back here to draw
// each shape, bitmap and text with QPainter.  The mapping of the file's
// logical coordinates onto the picture and the clipping region are kept
// here, as Windows keeps them (WmfMapping): the library plays a copy of the
// file without its mapping and clipping records, and each call is mapped and
// clipped by the records read before it.  Texts are
// drawn from their records' own fields (reference point, alignment, advances)
// with the logical font's height, width and escapement.  Meant for a confined
// child process: the library runs on the file's bytes.
//
// The picture's own size comes from the placeable header (at 96 dots per
// inch): a player puts the header's frame onto the picture and lets the file's
// records change the mapping from there.  A file without one starts as a
// device does, in MM_TEXT; the part of the device shown is the window it sets
// before it draws (or else what it draws), made to fit 800 x 600.
namespace WmfPlayer {

// The picture on a transparent ground, scaled down (keeping its proportions)
// when its own size has more than maxPixels pixels or a side longer than
// QPainter draws; a null image when the library refuses the file or its size
// cannot be told.
QImage paint(const WmfFile& file, qint64 maxPixels);

// The most objects libwmf's table holds at once: 65,535 (its size is a
// 16-bit field).  Tests set fewer, to reach the end of the table with a small
// file; 0 sets it back.
void setLibraryPlaces(int places);

inline constexpr int DefaultWidth = 800;
inline constexpr int DefaultHeight = 600;

} // namespace WmfPlayer
