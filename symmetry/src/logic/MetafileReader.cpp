// SPDX-License-Identifier: GPL-3.0-or-later
#include "MetafileReader.h"

#include "ByteFields.h"
#include "ConfinedRun.h"
#include "EmfFile.h"
#include "EmfPlayer.h"
#include "WmfFile.h"
#include "WmfPlayer.h"

#include <QImageReader>
#include <QtEndian>
#include <cmath>

namespace {

constexpr int MaxSide = 32767; // what QPainter can draw on
constexpr int HeaderBytes = 8; // width and height before the pixels

qint64 maxPixels()
{
    const qint64 megabytes = QImageReader::allocationLimit() > 0 ? QImageReader::allocationLimit() : 256;
    return megabytes * 1024 * 1024 / 4;
}

bool fits(const QSize& size)
{
    return size.isValid() && !size.isEmpty() && size.width() <= MaxSide && size.height() <= MaxSide &&
           qint64(size.width()) * size.height() <= maxPixels();
}

// Nothing drawn: every pixel still transparent.
bool blank(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) != 0) return false;
    }
    return true;
}

// The picture as the child hands it over: width, height, then the pixels.
QByteArray pack(const QImage& picture)
{
    if (picture.isNull() || !fits(picture.size())) return {};
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (blank(image)) return {};
    QByteArray out(HeaderBytes, '\0');
    qToLittleEndian<qint32>(image.width(), out.data());
    qToLittleEndian<qint32>(image.height(), out.data() + 4);
    out.reserve(HeaderBytes + qsizetype(image.width()) * image.height() * 4);
    for (int y = 0; y < image.height(); ++y)
        out.append(reinterpret_cast<const char*>(image.constScanLine(y)), qsizetype(image.width()) * 4);
    return out;
}

// The picture's pixels stay in the bytes read: no second copy of what may
// be a large picture.
QImage unpack(QByteArray&& bytes)
{
    if (bytes.size() < HeaderBytes) return {};
    const QSize size(ByteFields::s32(bytes, 0), ByteFields::s32(bytes, 4));
    if (!fits(size) || bytes.size() != HeaderBytes + qint64(size.width()) * size.height() * 4) return {};
    auto* pixels = new QByteArray(std::move(bytes));
    return QImage(
        reinterpret_cast<uchar*>(pixels->data()) + HeaderBytes, size.width(), size.height(),
        qsizetype(size.width()) * 4, QImage::Format_ARGB32_Premultiplied,
        [](void* held) { delete static_cast<QByteArray*>(held); }, pixels);
}

QImage confined(const std::function<QImage()>& paint)
{
    ConfinedRun::Limits limits;
    limits.maxOutput = HeaderBytes + maxPixels() * 4;
    std::optional<QByteArray> out = ConfinedRun::run([&] { return pack(paint()); }, limits);
    return out ? unpack(std::move(*out)) : QImage();
}

} // namespace

MetafileReader::Format MetafileReader::formatOf(const QByteArray& bytes)
{
    if (bytes.size() >= 44 && ByteFields::u32(bytes, 0) == 1 && ByteFields::u32(bytes, 40) == 0x464D4520)
        return Format::Emf;
    return Format::Wmf;
}

QImage MetafileReader::read(const QByteArray& bytes, Format format)
{
    // A damaged file is told here, before any child is made for it.
    if (bytes.size() > MaxFileBytes) return {};
    if (format == Format::Emf) {
        const std::optional<EmfFile> file = EmfFile::check(bytes);
        if (!file || !fitted(file->pictureSize(), maxPixels()).isValid()) return {};
    } else if (!WmfFile::check(bytes)) {
        return {};
    }
    return confined([&] { return drawInProcess(bytes, format, maxPixels()); });
}

QImage MetafileReader::drawInProcess(const QByteArray& bytes, Format format, qint64 maxPixels)
{
    if (bytes.size() > MaxFileBytes) return {};
    QImage picture;
    if (format == Format::Emf) {
        const std::optional<EmfFile> file = EmfFile::check(bytes);
        if (!file) return {};
        const QSize size = fitted(file->pictureSize(), maxPixels);
        if (!size.isValid()) return {};
        picture = EmfPlayer::paint(*file, size);
    } else {
        const std::optional<WmfFile> file = WmfFile::check(bytes);
        if (!file) return {};
        picture = WmfPlayer::paint(*file, maxPixels);
    }
    if (picture.isNull() || qint64(picture.width()) * picture.height() > maxPixels) return {};
    picture = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return blank(picture) ? QImage() : picture;
}

QSize MetafileReader::fitted(const QSizeF& size, qint64 maxPixels)
{
    const double w = size.width(), h = size.height();
    if (!(w > 0 && h > 0) || !std::isfinite(w) || !std::isfinite(h) || maxPixels <= 0) return {};
    const double shrink = std::min({1.0, MaxSide / w, MaxSide / h, std::sqrt(double(maxPixels) / (w * h))});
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

