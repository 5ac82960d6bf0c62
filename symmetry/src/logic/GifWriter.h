// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>

class QIODevice;

// Writes a picture as a GIF file with giflib.  A picture of at most 256 colours
// keeps its colours exactly.  A richer one keeps its most used colours (the
// ground, the drawing's solid colours) exactly and has only the rest reduced
// by giflib's quantiser into the remaining entries.  Transparency is not
// kept: the picture is taken as opaque.
namespace GifWriter {

// Writes to an open device; on failure returns false and sets error.
bool write(const QImage& image, QIODevice* device, QString* error = nullptr);

} // namespace GifWriter
