// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSizeF>

// Opens Windows metafiles (WMF) and enhanced metafiles (EMF) as pictures.
// The records are checked here; the drawing, which runs libraries on the
// file's bytes, is done in a confined child process (ConfinedRun), so that a
// damaged or hostile file can cost at most a refusal, never the drawing the
// child is working on.
namespace MetafileReader {

enum class Format { Wmf, Emf };

// The format the bytes are in: an enhanced metafile starts with its header
// record, which carries the signature " EMF"; anything else is taken for a
// Windows metafile.
Format formatOf(const QByteArray& bytes);

// The picture at its own size (see WmfPlayer and EmfFile) on a transparent
// ground, drawn in a confined child.  A picture whose own size would need
// more memory than Qt lets any image reader take (QImageReader::
// allocationLimit), or a side longer than QPainter draws, is scaled down to
// fit, keeping its proportions.  A null image when the file is damaged, draws
// nothing, or takes too long or too much memory to draw.
QImage read(const QByteArray& bytes, Format format);

// What the child does: the records checked, the picture drawn and scaled down
// to at most maxPixels pixels; a null image when the file is damaged or the
// picture is empty.  Runs the libraries on the file's bytes in this process.
QImage drawInProcess(const QByteArray& bytes, Format format, qint64 maxPixels);

// A picture's size scaled down, keeping its proportions, to at most
// maxPixels pixels and 32767 a side (never scaled up); invalid for an empty
// or senseless one.
QSize fitted(const QSizeF& size, qint64 maxPixels);

// Larger files are not read at all.
inline constexpr qint64 MaxFileBytes = qint64(64) << 20;

} // namespace MetafileReader
