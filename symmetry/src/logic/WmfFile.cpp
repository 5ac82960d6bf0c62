// SPDX-License-Identifier: GPL-3.0-or-later
#include "WmfFile.h"

#include "ByteFields.h"

#include <algorithm>
#include <cmath>

namespace {

using namespace ByteFields;

constexpr quint32 PlaceableKey = 0x9AC6CDD7;
constexpr int PlaceableSize = 22;
constexpr int HeaderSize = 18;
// The reader keeps one buffer of the largest record's size for every record;
// a generous one also holds what a damaged record makes it read past its end.
constexpr quint32 RecordBufferWords = 1u << 18;

} // namespace

std::optional<WmfFile> WmfFile::check(const QByteArray& bytes)
{
    WmfFile file;
    qsizetype at = 0;
    if (bytes.size() >= 4 && u32(bytes, 0) == PlaceableKey) {
        if (bytes.size() < PlaceableSize) return std::nullopt;
        file.m_placeable = true;
        const int left = s16(bytes, 6), top = s16(bytes, 8), right = s16(bytes, 10), bottom = s16(bytes, 12);
        file.m_frame = QRect(left, top, right - left, bottom - top);
        file.m_inch = u16(bytes, 14);
        at = PlaceableSize;
    }
    const qsizetype headerAt = at;
    if (bytes.size() - at < HeaderSize) return std::nullopt;
    const quint16 type = u16(bytes, at);
    if ((type != 1 && type != 2) || u16(bytes, at + 2) != HeaderSize / 2) return std::nullopt;
    at += HeaderSize;

    quint32 largest = 3;
    for (;;) {
        if (bytes.size() - at < 6) return std::nullopt; // no end record
        const quint32 words = u32(bytes, at);
        const quint16 function = u16(bytes, at + 4);
        if (words < 3 || qint64(words) * 2 > bytes.size() - at) return std::nullopt;
        largest = std::max(largest, words);
        at += qsizetype(words) * 2;
        if (function == 0) break;
    }

    file.m_bytes = bytes.left(at);
    put32(file.m_bytes, headerAt + 6, quint32((at - headerAt) / 2));
    put32(file.m_bytes, headerAt + 12, std::max(largest, RecordBufferWords));
    if (file.m_placeable) {
        quint16 sum = 0;
        for (int i = 0; i < 10; ++i)
            sum ^= u16(file.m_bytes, 2 * i);
        put16(file.m_bytes, 20, sum);
    }
    return file;
}

QSize WmfFile::frameSize() const
{
    if (!m_placeable || m_inch <= 0) return {};
    const double w = std::abs(double(m_frame.width())) * DotsPerInch / m_inch;
    const double h = std::abs(double(m_frame.height())) * DotsPerInch / m_inch;
    if (w < 0.5 || h < 0.5) return {};
    return QSize(std::max(1, int(std::lround(w))), std::max(1, int(std::lround(h))));
}
