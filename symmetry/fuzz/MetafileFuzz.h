// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the metafile targets share: the input read as a picture file of the
// given format, and the checks on what comes back.
//  - read(): as the program reads it, the drawing done by the helper program,
//    a process of its own started with exec; a crash there is the
//    confinement at work and shows only as a refusal, never in the fuzzer's
//    crash reports (the helper's error output goes nowhere).
//  - draw(): the drawing itself, in the fuzzer's own process, where the
//    sanitizers see every bad read, overflow and crash of the players; each
//    input drawn twice, the two pictures the same.
#include "FuzzSupport.h"
#include "MetafileReader.h"

#include <QImage>
#include <cstdlib>

namespace MetafileFuzz {

inline void read(const uint8_t* data, size_t size, MetafileReader::Format format)
{
    FuzzSupport::init();
#ifdef LURENA_METAFILE_HELPER
    static const bool helperNamed = [] {
        MetafileReader::setHelperProgram(QStringLiteral(LURENA_METAFILE_HELPER));
        return true;
    }();
    (void)helperNamed;
#endif
    const MetafileReader::Result drawn =
        MetafileReader::read(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), format);
    // The helper must be there: without it nothing would be drawn at all.
    if (drawn.failure == MetafileReader::Failure::NoHelper) abort();
    const QImage& picture = drawn.image;
    if (picture.isNull() != (drawn.failure != MetafileReader::Failure::None)) abort();
    if (picture.isNull()) return;
    if (picture.width() > 32767 || picture.height() > 32767 ||
        qint64(picture.width()) * picture.height() > (qint64(256) << 20) / 4)
        abort();
}

// The largest picture drawn in the fuzzer's process: small enough that every
// input is drawn quickly, large enough that a frame is scaled onto it.
inline constexpr qint64 DrawnPixels = qint64(1) << 20;

inline void draw(const uint8_t* data, size_t size, MetafileReader::Format format)
{
    FuzzSupport::init();
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const MetafileReader::Result drawn = MetafileReader::drawInProcess(bytes, format, DrawnPixels);
    const QImage& picture = drawn.image;
    if (picture.isNull() != (drawn.failure != MetafileReader::Failure::None)) abort();
    if (!picture.isNull()) {
        if (qint64(picture.width()) * picture.height() > DrawnPixels) abort();
        if (picture.format() != QImage::Format_ARGB32_Premultiplied) abort();
    }
    // Drawn again, the same: nothing of one drawing (a state, a cache, where
    // memory lies) may show in the next.
    const MetafileReader::Result again = MetafileReader::drawInProcess(bytes, format, DrawnPixels);
    if (again.failure != drawn.failure || again.image != picture) abort();
}

} // namespace MetafileFuzz
