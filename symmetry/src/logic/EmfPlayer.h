// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QSize>

class EmfFile;

// Draws an enhanced metafile with Qt, record by record, keeping the drawing
// state as the Windows graphics interface keeps it while a metafile plays:
// the mapping (WmfMapping) and the world transform, pens, brushes and fonts,
// the clipping region, the path being built, the colours and modes; saved and
// restored with the device context.  Each record is checked with libuemf's
// own record checks before it is read.  The shapes, texts and bitmaps are
// drawn as the Windows metafile player draws them (MetafileDrawing).  The
// comments that carry EMF+ records are passed over: a file that has both
// draws its plain records.  Meant for a confined child process (ConfinedRun):
// it runs on the file's bytes.
namespace EmfPlayer {

// The picture's frame (EmfFile::deviceArea()) drawn at the given size on a
// transparent ground; a null image when a record fails its check.
QImage paint(const EmfFile& file, const QSize& size);

} // namespace EmfPlayer
