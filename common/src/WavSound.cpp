// SPDX-License-Identifier: GPL-3.0-or-later
#include "WavSound.h"

#include <QFile>
#include <QFileInfo>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

constexpr quint16 kFormatPcm = 1;
constexpr quint16 kFormatFloat = 3;
constexpr quint16 kFormatExtensible = 0xFFFE;

quint16 le16(const uchar* p) { return quint16(p[0] | (p[1] << 8)); }
quint32 le32(const uchar* p) { return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24); }

qint16 clampSample(double v)
{
    if (!(v == v)) // NaN
        return 0;
    if (v >= 1.0)
        return 32767;
    if (v <= -1.0)
        return -32768;
    return qint16(std::lround(v * 32767.0));
}

// One sample of the given kind as a 16-bit sample.
qint16 toS16(const uchar* p, int bits, bool isFloat)
{
    if (isFloat) {
        if (bits == 32)
            return clampSample(double(std::bit_cast<float>(le32(p))));
        const quint64 lo = le32(p), hi = le32(p + 4);
        return clampSample(std::bit_cast<double>(lo | (hi << 32)));
    }
    switch (bits) {
    case 8:
        return qint16((int(p[0]) - 128) * 256);
    case 16:
        return qint16(le16(p));
    case 24:
        return qint16(le16(p + 1));
    default: // 32
        return qint16(le16(p + 2));
    }
}

} // namespace

WavSound WavSound::fromBytes(const QByteArray& bytes)
{
    WavSound sound;
    const auto* d = reinterpret_cast<const uchar*>(bytes.constData());
    const qsizetype size = bytes.size();
    if (size < 12 || std::memcmp(d, "RIFF", 4) != 0 || std::memcmp(d + 8, "WAVE", 4) != 0)
        return sound;

    bool haveFormat = false;
    quint16 tag = 0, channels = 0, blockAlign = 0, bits = 0;
    quint32 rate = 0;
    const uchar* data = nullptr;
    qsizetype dataBytes = 0;
    // The chunks, each an even number of bytes long; the RIFF size is not
    // trusted (many writers leave it wrong), the file's own size is.
    qsizetype pos = 12;
    while (pos + 8 <= size) {
        const uchar* id = d + pos;
        const quint32 len = le32(d + pos + 4);
        const qsizetype body = pos + 8;
        const qsizetype available = size - body;
        if (std::memcmp(id, "fmt ", 4) == 0) {
            if (haveFormat || len < 16 || qsizetype(len) > available)
                return sound;
            const uchar* f = d + body;
            tag = le16(f);
            channels = le16(f + 2);
            rate = le32(f + 4);
            blockAlign = le16(f + 12);
            bits = le16(f + 14);
            if (tag == kFormatExtensible) {
                // cbSize, valid bits, channel mask, then the sub-format GUID
                // whose first two bytes are the plain format's tag.
                if (len < 40 || le16(f + 16) < 22)
                    return sound;
                tag = le16(f + 24);
            }
            haveFormat = true;
        } else if (std::memcmp(id, "data", 4) == 0) {
            if (data)
                return sound; // two data chunks: not a file we know
            data = d + body;
            dataBytes = qMin(qsizetype(len), available);
            if (qsizetype(len) > available)
                break; // cut short: what is there is the sound
        }
        const qsizetype next = body + qsizetype(len) + (len & 1);
        if (next <= pos || qsizetype(len) > available)
            break;
        pos = next;
    }
    if (!haveFormat || !data)
        return sound;

    const bool isFloat = tag == kFormatFloat;
    const bool bitsKnown = isFloat ? (bits == 32 || bits == 64) : (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    if ((tag != kFormatPcm && !isFloat) || !bitsKnown || channels < 1 || channels > 2 || rate < 1000
        || rate > 384000 || blockAlign != channels * (bits / 8))
        return sound;
    const qsizetype frames = dataBytes / blockAlign;
    if (frames <= 0)
        return sound;

    const int width = bits / 8;
    const qsizetype samples = frames * channels;
    sound.m_pcm.resize(samples * 2);
    auto* out = reinterpret_cast<uchar*>(sound.m_pcm.data());
    for (qsizetype i = 0; i < samples; ++i) {
        const auto v = quint16(toS16(data + i * width, bits, isFloat));
        out[2 * i] = uchar(v & 0xFF);
        out[2 * i + 1] = uchar(v >> 8);
    }
    sound.m_rate = int(rate);
    sound.m_channels = channels;
    return sound;
}

WavSound WavSound::fromFile(const QString& path)
{
    // Only a plain file: a pipe or a device would never end.
    if (!QFileInfo(path).isFile())
        return {};
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxFileBytes)
        return {};
    return fromBytes(f.read(f.size()));
}
