// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>

namespace ConfinedRun {
class Cancel;
}

// Opens Windows metafiles (WMF) and enhanced metafiles (EMF) as pictures.
// The records are checked here; the drawing, which runs libraries on the
// file's bytes, is done by the helper program "specchiole-metafile" that lies
// beside Specchiole, in a process of its own started clean (ConfinedRun), so
// that a damaged or hostile file can cost at most a refusal, never the
// drawing the child is working on.
//
// The helper gets the file's bytes on its standard input and the format and
// the largest picture (in pixels) as arguments; it draws with
// drawInProcess() and answers on its standard output with a status word
// (a Failure), then for a picture its width, height and premultiplied ARGB
// rows, each its pixels or the runs of one colour they make (all
// little-endian).
namespace MetafileReader {

enum class Format { Wmf, Emf };

// The format the bytes are in: an enhanced metafile starts with its header
// record, which carries the signature " EMF"; anything else is taken for a
// Windows metafile.
Format formatOf(const QByteArray& bytes);

// Why a file gave no picture.
enum class Failure {
    None,      // the picture is there
    Damaged,   // its records do not hold together, or it is no metafile
    Empty,     // it draws nothing
    TooLarge,  // it needs more memory than a picture may take
    TooSlow,   // drawing it takes too much processor time
    Failed,    // the drawing broke off (the helper crashed)
    NoHelper,  // the helper program could not be started
    Cancelled, // given up by the caller
    NoAnswer,  // the helper stopped answering (it waited for nothing): not the file's fault
};

struct Result
{
    QImage image; // premultiplied ARGB on a transparent ground; null unless failure is None
    Failure failure = Failure::None;
};

// The picture at its own size (see WmfPlayer and EmfFile) on a transparent
// ground, drawn by the helper program; or why there is none.  A picture whose
// own size would need more memory than Qt lets any image reader take
// (QImageReader::allocationLimit), or a side longer than QPainter draws, is
// scaled down to fit, keeping its proportions.  Blocks until
// the helper ends (at most its limits, or until `cancel` is thrown): call it
// off the thread of the windows.
Result read(const QByteArray& bytes, Format format, const ConfinedRun::Cancel* cancel = nullptr);

// The drawing itself, in this process: what the helper runs.  Pictures of
// more than maxPixels pixels are scaled down to fit (fitted()).
Result drawInProcess(const QByteArray& bytes, Format format, qint64 maxPixels);

// The helper program: the one set below, or "specchiole-metafile" in the
// program folder (ProgramFolder::path()).
QString helperProgram();
// Tests and fuzz targets, which do not lie in the program folder, name it.
void setHelperProgram(const QString& path);
inline constexpr char HelperName[] = "specchiole-metafile";
// The processor time a drawing may take, 8 s unless set (tests shorten it;
// the helper's other limits stay as ConfinedRun sets them).
void setProcessorSeconds(int seconds);

// The helper program's main().
int helperMain(int argc, char** argv);

// A picture's size scaled down, keeping its proportions, to at most
// maxPixels pixels and 32767 a side (never scaled up); invalid for an empty
// or senseless one.
QSize fitted(const QSizeF& size, qint64 maxPixels);

// Larger files are not read at all.
inline constexpr qint64 MaxFileBytes = qint64(64) << 20;

} // namespace MetafileReader
