// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QSize>

class EmfFile;

// Draws an enhanced metafile: each record checked once more with libuemf's
// own record checks, the file turned into SVG by libemf2svg, the SVG drawn by
// Qt's SVG renderer.  Meant for a confined child process (ConfinedRun): the
// libraries run on the file's bytes.
namespace EmfPlayer {

// The picture at the given size on a transparent ground; a null image when a
// record fails its check or the conversion fails.
QImage paint(const EmfFile& file, const QSize& size);

} // namespace EmfPlayer
