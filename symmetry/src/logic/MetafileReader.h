// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>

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
// ground.  A null image when the file is damaged, draws nothing, takes too
// long or too much memory to draw, or when its picture would need more memory
// than Qt lets any image reader take (QImageReader::allocationLimit).
QImage read(const QByteArray& bytes, Format format);

// Larger files are not read at all.
inline constexpr qint64 MaxFileBytes = qint64(64) << 20;

} // namespace MetafileReader
