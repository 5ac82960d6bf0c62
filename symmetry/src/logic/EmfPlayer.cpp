// SPDX-License-Identifier: GPL-3.0-or-later
#include "EmfPlayer.h"

#include "ByteFields.h"
#include "EmfFile.h"

#include <QPainter>
#include <QSvgRenderer>
#include <cstdlib>

#include <emf2svg.h>
#include <uemf_safe.h>

namespace {

// Zero bytes after the file: the converter reads a little past a record it
// does not check.
constexpr qsizetype Padding = 1 << 16;

bool recordsSafe(const QByteArray& bytes)
{
    qsizetype at = 0;
    while (at < bytes.size()) {
        if (!U_emf_record_safe(bytes.constData() + at)) return false;
        at += ByteFields::u32(bytes, at + 4);
    }
    return true;
}

} // namespace

QImage EmfPlayer::paint(const EmfFile& file, const QSize& size)
{
    const QByteArray& bytes = file.bytes();
    if (size.isEmpty() || !recordsSafe(bytes)) return {};
    QByteArray input = bytes;
    input.append(Padding, '\0');

    generatorOptions options{};
    options.nameSpace = nullptr;
    options.verbose = false;
    options.emfplus = false;
    options.svgDelimiter = true;
    options.imgWidth = 0;
    options.imgHeight = 0;
    char* out = nullptr;
    size_t outLength = 0;
    const int converted = emf2svg(input.data(), size_t(bytes.size()), &out, &outLength, &options);
    const QByteArray svg = out ? QByteArray(out, qsizetype(outLength)) : QByteArray();
    std::free(out);
    if (!converted || svg.isEmpty()) return {};

    QSvgRenderer renderer(svg);
    if (!renderer.isValid()) return {};
    renderer.setViewBox(file.drawnArea());
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return {};
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    painter.end();
    return image;
}
