// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>

class WmfFile;

// Draws a Windows metafile with Qt: libwmf's player reads the records and
// keeps the drawing state, and calls back here to draw each shape, bitmap and
// text with QPainter.  Meant for a confined child process (ConfinedRun): the
// library runs on the file's bytes.
//
// The picture's own size comes from the placeable header (at 96 dots per
// inch); a file without one gets the size of its window extent, or else of
// what it draws, in its units taken as pixels and made to fit 800 x 600.
// The file's window (origin and extent) is mapped onto the whole picture, as
// Windows shows a metafile picture; a file that sets none has its frame (or,
// without a placeable header, what it draws) mapped instead.
namespace WmfPlayer {

// The picture on a transparent ground; a null image when the library refuses
// the file, its size cannot be told, or it has more than maxPixels pixels.
QImage paint(const WmfFile& file, qint64 maxPixels);

inline constexpr int DefaultWidth = 800;
inline constexpr int DefaultHeight = 600;

} // namespace WmfPlayer
