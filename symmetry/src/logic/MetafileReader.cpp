// SPDX-License-Identifier: GPL-3.0-or-later
#include "MetafileReader.h"

#include <cmath>

#include "ByteFields.h"
#include "ConfinedRun.h"
#include "EmfFile.h"
#include "EmfPlayer.h"
#include "ProgramFolder.h"
#include "WmfFile.h"
#include "WmfPlayer.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QMutex>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <cerrno>
#include <cstdio>
#include <malloc.h>
#include <new>
#include <optional>
#include <unistd.h>

namespace {

constexpr int MaxSide = 32767;      // what QPainter can draw on
constexpr int StatusBytes = 4;      // the helper's answer: its status,
constexpr int SizeBytes = 8;        // then for a picture width and height, then the rows
// A row whose runs would take as many bytes as its raw pixels goes with a run count of 0 and then
// w * 4 pixel bytes; a 10-pixel row of one colour takes 4 + 8 bytes instead of 4 + 40.
constexpr int RowHeadBytes = 4;     // each row: its number of runs (0: its pixels as they are),
constexpr int RunBytes = 8;         // then each run: how many pixels, and which

using MetafileReader::Failure;
using MetafileReader::Format;

// The allocation limit is in megabytes, and an ARGB pixel takes 4 bytes, so the fallback of 256
// gives 256 * 1024 * 1024 / 4 = 67,108,864 pixels; a limit of 0 or less also falls back to 256.
qint64 maxPixels()
{
    const qint64 megabytes = QImageReader::allocationLimit() > 0 ? QImageReader::allocationLimit() : 256;
    return megabytes * 1024 * 1024 / 4;
}

// True only for a non-empty size within MaxSide on each side and at most `most` pixels; the
// product is taken in 64 bits so that 32767 * 32767 cannot overflow an int.
bool fits(const QSize& size, qint64 most)
{
    return size.isValid() && !size.isEmpty() && size.width() <= MaxSide && size.height() <= MaxSide &&
           qint64(size.width()) * size.height() <= most;
}

// Nothing drawn: every pixel still transparent.
bool blank(const QImage& image)
{
    // Reads each row as 32-bit pixels, so the image must already be in a 32-bit format;
    // drawInProcess converts it before calling this.
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) != 0) return false;
    }
    return true;
}

// ---- the drawing ----------------------------------------------------------------

// The file's records checked and the picture's size judged, without drawing.
struct Checked
{
    // When failure is None, emf holds the checked file for Format::Emf and wmf holds it for
    // Format::Wmf, and the other stays empty.
    std::optional<EmfFile> emf;
    std::optional<WmfFile> wmf;
    Failure failure = Failure::None;
};

// Files over MaxFileBytes are refused before any parsing. For EMF, the header's picture size must
// also scale to a valid size within `most`, or the file counts as damaged; a WMF's size is not
// judged here, because WmfPlayer::paint is given `most` instead.
Checked check(const QByteArray& bytes, Format format, qint64 most)
{
    Checked c;
    if (bytes.size() > MetafileReader::MaxFileBytes) {
        c.failure = Failure::TooLarge;
    } else if (format == Format::Emf) {
        c.emf = EmfFile::check(bytes);
        if (!c.emf)
            c.failure = Failure::Damaged;
        else if (!MetafileReader::fitted(c.emf->pictureSize(), most).isValid())
            c.failure = Failure::Damaged;
    } else {
        c.wmf = WmfFile::check(bytes);
        if (!c.wmf)
            c.failure = Failure::Damaged;
    }
    return c;
}

// ---- the helper's side ------------------------------------------------------------

// Set when Qt reports that memory ran out (a picture it could not allocate
// comes back null, as a refused file does).
std::atomic<bool> memoryRanOut{false};

// Qt reports allocation failures only as messages, so this flag lets helperMain tell running out
// of memory from a damaged file. Fatal messages abort the helper, which then ends without an
// answer.
void noteMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (message.contains(QLatin1String("out of memory"), Qt::CaseInsensitive)) memoryRanOut = true;
    if (type == QtFatalMsg) std::abort();
}

// Reads in 1 MiB steps, growing the buffer before each read and shrinking it back to what arrived;
// it retries on EINTR and stops at end of input or on an error. helperMain passes MaxFileBytes +
// 1, so an oversized input still reads as larger than MaxFileBytes and check() refuses it without
// reading the rest.
QByteArray readAll(int fd, qint64 most)
{
    QByteArray bytes;
    for (;;) {
        const qsizetype have = bytes.size();
        const qsizetype chunk = qsizetype(1) << 20;
        bytes.resize(have + chunk);
        const ssize_t n = ::read(fd, bytes.data() + have, size_t(chunk));
        bytes.resize(have + std::max<ssize_t>(n, 0));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || bytes.size() > most) break;
    }
    return bytes;
}

// Writes in pieces of at most 1 MiB until everything is out, retrying on EINTR; it returns false
// on an error or a zero-byte write.
bool writeAll(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(std::min<qint64>(size, 1 << 20)));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= n;
    }
    return true;
}

// The answer: the status, then for a picture its size and its rows.  A row
// of long runs of one colour (a picture's ground, its large areas) goes as
// those runs: a picture goes through the pipe at the cost of what it draws.
bool answer(int fd, const MetafileReader::Result& result)
{
    // A failure sends only its 4-byte status, while a picture sends status, width and height as 12
    // bytes in one write.
    char head[StatusBytes + SizeBytes];
    qToLittleEndian<quint32>(quint32(result.failure), head);
    if (result.failure != Failure::None) return writeAll(fd, head, StatusBytes);
    const QImage& image = result.image;
    qToLittleEndian<qint32>(image.width(), head + StatusBytes);
    qToLittleEndian<qint32>(image.height(), head + StatusBytes + 4);
    if (!writeAll(fd, head, sizeof head)) return false;
    const int w = image.width();
    const qsizetype pixelBytes = qsizetype(w) * 4;
    constexpr qsizetype Chunk = qsizetype(1) << 20;
    QByteArray out;
    // Rows are flushed once about 1 MiB has gathered, so this reserve covers a full chunk plus one
    // row at its largest, and the resizes below need not reallocate.
    out.reserve(Chunk + RowHeadBytes + pixelBytes);
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(y));
        // Room for the row at its largest, its pixels; the runs are written
        // there as they are found, unless they would take as much room.
        const qsizetype rowAt = out.size();
        out.resize(rowAt + RowHeadBytes + pixelBytes);
        char* const first = out.data() + rowAt + RowHeadBytes;
        char* at = first;
        quint32 runs = 0;
        int x = 0;
        // Stops once one more run would bring the runs up to the raw row's size. For w = 4 (16
        // pixel bytes), the first run fits (0 + 8 < 16) but a second cannot (8 + 8 < 16 fails): a
        // row of one colour goes as one run, anything else goes raw.
        while (x < w && (at - first) + RunBytes < pixelBytes) {
            int count = 1;
            while (x + count < w && line[x + count] == line[x])
                ++count;
            qToLittleEndian<quint32>(quint32(count), at);
            qToLittleEndian<quint32>(line[x], at + 4);
            at += RunBytes;
            ++runs;
            x += count;
        }
        // If every pixel was covered, the row is trimmed to its runs; otherwise a count of 0 marks
        // raw pixels, which are copied over the partly written runs.
        if (x == w) {
            out.resize(at - out.constData());
        } else {
            runs = 0;
            std::memcpy(first, line, size_t(pixelBytes));
        }
        // The count goes into the head slot kept at rowAt, which is only known once the row is
        // laid out.
        qToLittleEndian<quint32>(runs, out.data() + rowAt);
        // The last row always flushes, so nothing stays in the buffer.
        if (out.size() >= Chunk || y + 1 == image.height()) {
            if (!writeAll(fd, out.constData(), out.size())) return false;
            out.resize(0); // keeps its room
        }
    }
    return true;
}

// ---- the program's side -----------------------------------------------------------

// The helper's answer read back, each row checked as it is laid out.
MetafileReader::Result unpack(const QByteArray& bytes, qint64 most)
{
    MetafileReader::Result result;
    // Any answer that does not follow the layout exactly is left as Failed.
    result.failure = Failure::Failed;
    if (bytes.size() < StatusBytes) return result;
    const quint32 status = ByteFields::u32(bytes, 0);
    // The three failures the file itself causes are taken only when the answer is exactly the
    // status word.
    if (status == quint32(Failure::Damaged) || status == quint32(Failure::Empty) ||
        status == quint32(Failure::TooLarge)) {
        if (bytes.size() == StatusBytes) result.failure = Failure(status);
        return result;
    }
    if (status != quint32(Failure::None) || bytes.size() < StatusBytes + SizeBytes) return result;
    const QSize size(ByteFields::s32(bytes, StatusBytes), ByteFields::s32(bytes, StatusBytes + 4));
    // The size is judged again against this process's own limit before anything is allocated.
    if (!fits(size, most)) return result;
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A null image here means the allocation failed.
    if (image.isNull()) return result;
    const qint64 w = size.width();
    qsizetype at = StatusBytes + SizeBytes;
    for (int y = 0; y < size.height(); ++y) {
        // Each read is preceded by a check that enough bytes remain, so a short answer ends as
        // Failed and is never read past its end.
        if (bytes.size() - at < RowHeadBytes) return result;
        const qint64 runs = ByteFields::u32(bytes, at);
        at += RowHeadBytes;
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        if (runs == 0) {
            if (bytes.size() - at < w * 4) return result;
            std::memcpy(line, bytes.constData() + at, size_t(w) * 4);
            at += qsizetype(w) * 4;
            continue;
        }
        // More runs than pixels cannot be valid, since each run covers at least one pixel; runs *
        // RunBytes is computed in 64 bits.
        if (runs > w || bytes.size() - at < runs * RunBytes) return result;
        qint64 x = 0;
        for (qint64 i = 0; i < runs; ++i, at += RunBytes) {
            const qint64 count = ByteFields::u32(bytes, at);
            const quint32 pixel = ByteFields::u32(bytes, at + 4);
            // Runs must be positive, stay inside the row and cover it exactly. For w = 5, runs of
            // 3 and 2 are accepted, while 3 and 3 are refused at the second run.
            if (count <= 0 || count > w - x) return result;
            std::fill(line + x, line + x + count, pixel);
            x += count;
        }
        if (x != w) return result;
    }
    // Bytes left over after the last row also make the answer Failed.
    if (at != bytes.size()) return result;
    result.image = std::move(image);
    result.failure = Failure::None;
    return result;
}

// Guards the path set by setHelperProgram, which helperProgram may read from another thread.
QMutex helperLock;
QString& helperOverride()
{
    static QString path;
    return path;
}
// Starts at ConfinedRun's default; read() copies the value on each call, so a change applies to
// later reads.
std::atomic<int> processorSeconds{ConfinedRun::Limits{}.cpuSeconds};

} // namespace

// Needs the 44 bytes that reach the signature word at offset 40, after a record type of 1 at
// offset 0. Anything shorter or different is taken for WMF, and WmfFile::check then decides.
MetafileReader::Format MetafileReader::formatOf(const QByteArray& bytes)
{
    if (bytes.size() >= 44 && ByteFields::u32(bytes, 0) == 1 && ByteFields::u32(bytes, 40) == 0x464D4520)
        return Format::Emf;
    return Format::Wmf;
}

// A null drawing counts as Damaged, an oversized one as TooLarge and a fully transparent one as
// Empty. The conversion gives the premultiplied ARGB rows that answer() sends and unpack()
// rebuilds.
MetafileReader::Result MetafileReader::drawInProcess(const QByteArray& bytes, Format format, qint64 most)
{
    Result result;
    const Checked c = check(bytes, format, most);
    result.failure = c.failure;
    if (c.failure != Failure::None) return result;
    QImage image = format == Format::Emf ? EmfPlayer::paint(*c.emf, fitted(c.emf->pictureSize(), most))
                                         : WmfPlayer::paint(*c.wmf, most);
    if (image.isNull()) {
        result.failure = Failure::Damaged;
    } else if (!fits(image.size(), most)) {
        result.failure = Failure::TooLarge;
    } else {
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
        if (blank(image))
            result.failure = Failure::Empty;
        else
            result.image = std::move(image);
    }
    return result;
}

// The file is checked in this process first, so a damaged or oversized file is refused without
// starting the helper.
MetafileReader::Result MetafileReader::read(const QByteArray& bytes, Format format, const ConfinedRun::Cancel* cancel)
{
    Result result;
    const qint64 most = maxPixels();
    result.failure = check(bytes, format, most).failure;
    if (result.failure != Failure::None) return result;

    ConfinedRun::Limits limits;
    limits.cpuSeconds = processorSeconds;
    // The largest valid answer: the status, the size, every pixel raw, and one row head for each
    // of at most MaxSide rows. With 67,108,864 pixels that is 12 + 268,435,456 + 131,068 bytes.
    limits.maxOutput = StatusBytes + SizeBytes + most * 4 + qint64(RowHeadBytes) * MaxSide;
    ConfinedRun::Outcome out =
        ConfinedRun::run(helperProgram(),
                         {format == Format::Emf ? QStringLiteral("emf") : QStringLiteral("wmf"), QString::number(most)},
                         bytes, limits, cancel);
    switch (out.end) {
    case ConfinedRun::End::Exited:
        // Only a clean exit is unpacked, and the status it carries may still be a failure.
        if (out.exitCode == 0) return unpack(out.output, most);
        result.failure = Failure::Failed;
        break;
    case ConfinedRun::End::OutOfTime: result.failure = Failure::TooSlow; break;
    case ConfinedRun::End::Cancelled: result.failure = Failure::Cancelled; break;
    case ConfinedRun::End::NotStarted: result.failure = Failure::NoHelper; break;
    case ConfinedRun::End::NoAnswer: result.failure = Failure::NoAnswer; break;
    case ConfinedRun::End::Crashed:
    case ConfinedRun::End::TooMuchOutput: result.failure = Failure::Failed; break;
    }
    return result;
}

// The override is read under the lock; the default path is built outside it.
QString MetafileReader::helperProgram()
{
    {
        QMutexLocker lock(&helperLock);
        if (!helperOverride().isEmpty()) return helperOverride();
    }
    return ProgramFolder::path() + QLatin1Char('/') + QLatin1String(HelperName);
}

void MetafileReader::setHelperProgram(const QString& path)
{
    QMutexLocker lock(&helperLock);
    helperOverride() = path;
}

// Takes effect from the next read().
void MetafileReader::setProcessorSeconds(int seconds)
{
    processorSeconds = seconds;
}

int MetafileReader::helperMain(int argc, char** argv)
{
    // startChild yields the limits passed by the parent; without them, or with wrong arguments,
    // the helper prints its usage and exits with 2.
    const std::optional<ConfinedRun::Limits> limits = ConfinedRun::startChild(argc, argv);
    const QStringList args = ConfinedRun::childArguments(argc, argv);
    bool numeric = false;
    const qint64 most = args.size() == 2 ? args[1].toLongLong(&numeric) : 0;
    if (!limits || !numeric || most <= 0 || (args[0] != QLatin1String("wmf") && args[0] != QLatin1String("emf"))) {
        std::fprintf(stderr, "%s: draws metafiles for Specchiole, which starts it\n", HelperName);
        return 2;
    }
    const Format format = args[0] == QLatin1String("emf") ? Format::Emf : Format::Wmf;

    // Few malloc arenas: each takes address space, which is limited below.
    mallopt(M_ARENA_MAX, 2);
    qInstallMessageHandler(noteMessages);
    // Text needs fonts, and fonts a GUI application; no display is used.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const QByteArray bytes = readAll(STDIN_FILENO, MaxFileBytes + 1);
    // The memory limit is applied only after the application and the input exist, so it bears on
    // the drawing.
    ConfinedRun::limitMemory(limits->memoryBytes);
    Result result;
    try {
        result = drawInProcess(bytes, format, most);
    } catch (const std::bad_alloc&) {
        // An allocation that throws becomes TooLarge rather than a crash.
        result = Result{QImage(), Failure::TooLarge};
    }
    // Qt may answer a failed allocation with a null image, which drawInProcess takes for Damaged;
    // the noted message tells the two apart.
    if (result.failure == Failure::Damaged && memoryRanOut) result.failure = Failure::TooLarge;
    const bool answered = answer(STDOUT_FILENO, result);
    // No exit handlers or destructors: the answer is all that counts.
    ::_exit(answered ? 0 : 1);
}

// The scale is the least of 1, the two side limits and the square root of the pixel ratio, so the
// size never grows. For 40000x20000 with 67,108,864 pixels the scale is about 0.28963, giving
// 11585x5793.
QSize MetafileReader::fitted(const QSizeF& size, qint64 maxPixels)
{
    const double w = size.width(), h = size.height();
    // Zero, negative, NaN or infinite sides, or no pixel budget, give an invalid size.
    if (!(w > 0 && h > 0) || !std::isfinite(w) || !std::isfinite(h) || maxPixels <= 0) return {};
    const double shrink = std::min({1.0, MaxSide / w, MaxSide / h, std::sqrt(double(maxPixels) / (w * h))});
    // Each side is rounded to the nearest integer and kept at least 1, so a very thin picture
    // keeps one pixel.
    QSize out(std::max(1, int(std::floor(w * shrink + 0.5))), std::max(1, int(std::floor(h * shrink + 0.5))));
    // Rounding must not take it past the limits.
    while (qint64(out.width()) * out.height() > maxPixels && (out.width() > 1 || out.height() > 1)) {
        if (out.width() >= out.height())
            out.setWidth(out.width() - 1);
        else
            out.setHeight(out.height() - 1);
    }
    return out.width() <= MaxSide && out.height() <= MaxSide ? out : QSize();
}
