// SPDX-License-Identifier: GPL-3.0-or-later
#include "EmfFile.h"

#include "ByteFields.h"

#include <cmath>

namespace {

using namespace ByteFields;

constexpr quint32 Header = 1;
constexpr quint32 EndOfFile = 14;
constexpr quint32 Signature = 0x464D4520; // " EMF"
// The fields read below reach offset 84 plus four bytes, so a shorter header cannot hold them.
constexpr int HeaderSize = 88;
// Hundredths of a millimetre in one inch (25.4 mm times 100).
constexpr double HundredthsPerInch = 2540.0;

bool fitsInt32(double v)
{
    // NaN and infinities fail, and the bound keeps a later conversion to a 32-bit int well inside
    // its range.
    return std::isfinite(v) && std::abs(v) < 1e9;
}

} // namespace

std::optional<EmfFile> EmfFile::check(const QByteArray& bytes)
{
    if (bytes.size() < HeaderSize || u32(bytes, 0) != Header || u32(bytes, 40) != Signature)
        return std::nullopt;
    const quint32 headerSize = u32(bytes, 4);
    // The header record's own size must be whole 32-bit words, at least the fixed part, and inside
    // the bytes given.
    if (headerSize < HeaderSize || headerSize % 4 != 0 || headerSize > quint64(bytes.size()))
        return std::nullopt;

    qsizetype at = 0;
    quint32 records = 0;
    // Steps from record to record by each size field, starting with the header at offset 0;
    // running out of bytes before the end record fails the whole file.
    for (;;) {
        if (bytes.size() - at < 8) return std::nullopt; // no end record
        const quint32 type = u32(bytes, at);
        const quint32 size = u32(bytes, at + 4);
        if (size < 8 || size % 4 != 0 || qint64(size) > bytes.size() - at) return std::nullopt;
        // A header record anywhere but first makes the file invalid.
        if (type == Header && at != 0) return std::nullopt;
        ++records;
        at += size;
        if (type == EndOfFile) break;
    }

    EmfFile file;
    // Anything after the end record is dropped.
    file.m_bytes = bytes.left(at);
    file.m_bounds = {s32(bytes, 8), s32(bytes, 12), s32(bytes, 16), s32(bytes, 20)};
    file.m_frame = {s32(bytes, 24), s32(bytes, 28), s32(bytes, 32), s32(bytes, 36)};
    file.m_device = QSize(s32(bytes, 72), s32(bytes, 76));
    file.m_millimetres = QSize(s32(bytes, 80), s32(bytes, 84));

    // The frame on the reference device; the bounds (inclusive) without one.
    const Box& b = file.m_bounds;
    // Bounds are inclusive, so 0..99 gives a width of 100.
    file.m_deviceArea = QRectF(QPointF(double(b.left), double(b.top)), QPointF(b.right + 1.0, b.bottom + 1.0));
    if (file.m_frame.width() != 0 && file.m_frame.height() != 0) {
        const QSizeF dpi = file.devicePixelsPerInch();
        // Device pixels per hundredth of a millimetre: at 96 dpi a frame edge of 2540 maps to 96
        // pixels.
        const double kx = dpi.width() / HundredthsPerInch, ky = dpi.height() / HundredthsPerInch;
        const double l = file.m_frame.left * kx, t = file.m_frame.top * ky;
        const double r = file.m_frame.right * kx, btm = file.m_frame.bottom * ky;
        if (fitsInt32(l) && fitsInt32(t) && fitsInt32(r) && fitsInt32(btm))
            file.m_deviceArea = QRectF(QPointF(l, t), QPointF(r, btm));
    }
    file.m_deviceArea = file.m_deviceArea.normalized();
    // A NaN or non-positive extent falls back to 1 by 1, so callers dividing by its width or
    // height never divide by zero.
    if (!(file.m_deviceArea.width() > 0) || !(file.m_deviceArea.height() > 0)) file.m_deviceArea = QRectF(0, 0, 1, 1);
    return file;
}

QSizeF EmfFile::devicePixelsPerInch() const
{
    if (m_device.width() > 0 && m_device.height() > 0 && m_millimetres.width() > 0 && m_millimetres.height() > 0) {
        // For example, 1920 pixels over 508 mm gives 96 pixels per inch.
        const double x = m_device.width() * 25.4 / m_millimetres.width();
        const double y = m_device.height() * 25.4 / m_millimetres.height();
        if (x >= 1 && y >= 1 && x < 1e6 && y < 1e6) return QSizeF(x, y);
    }
    return QSizeF(DotsPerInch, DotsPerInch);
}

QSize EmfFile::pictureSize() const
{
    double w = std::abs(double(m_frame.width())) * DotsPerInch / HundredthsPerInch;
    double h = std::abs(double(m_frame.height())) * DotsPerInch / HundredthsPerInch;
    // Under half a pixel on either axis counts as no frame.
    if (w < 0.5 || h < 0.5) {
        // No frame: the bounds, from the reference device's resolution.
        w = std::abs(double(m_bounds.width())) + 1;
        h = std::abs(double(m_bounds.height())) + 1;
        if (m_device.width() > 0 && m_device.height() > 0 && m_millimetres.width() > 0 &&
            m_millimetres.height() > 0) {
            // Device pixels to screen pixels: 1920 pixels over 508 mm gives a factor of 1.
            w *= double(DotsPerInch) * m_millimetres.width() / (25.4 * m_device.width());
            h *= double(DotsPerInch) * m_millimetres.height() / (25.4 * m_device.height());
        }
    }
    // NaN, too small or too large sizes give an invalid QSize.
    if (!(w >= 0.5 && h >= 0.5 && w < 1e9 && h < 1e9)) return {};
    return QSize(int(std::lround(w)), int(std::lround(h)));
}
