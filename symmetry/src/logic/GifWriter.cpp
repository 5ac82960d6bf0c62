// SPDX-License-Identifier: GPL-3.0-or-later
#include "GifWriter.h"

#include <QHash>
#include <QIODevice>

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

namespace {

constexpr size_t MaxExactColours = 128;

// giflib output callback: `UserData` holds the device given to `EGifOpen` in `write`. It returns
// the bytes written, and 0 when the device reports an error, so giflib sees a short write.
int writeToDevice(GifFileType* gif, const GifByteType* data, int length)
{
    auto* device = static_cast<QIODevice*>(gif->UserData);
    const qint64 written = device->write(reinterpret_cast<const char*>(data), length);
    return written < 0 ? 0 : int(written);
}

// Smallest power of two (2..256) holding n colours, as giflib wants it.
int mapSizeFor(int n)
{
    // For example, n = 5 gives 2, 4, 8, so 8; n of 0 or 1 still gives 2.
    int size = 2;
    while (size < n)
        size *= 2;
    return size;
}

// The palette entries and one palette index per pixel, row after row, `width * height` in all.
struct Indexed {
    std::vector<GifColorType> colours;
    std::vector<GifByteType> pixels;
};

// The picture's own colours when there are at most 256 of them.
bool exactPalette(const QImage& img, Indexed& out)
{
    // Entries are numbered in first-seen order, so a colour's index is its position in `colours`.
    // On the 257th distinct colour it returns false with `out` already partly filled, which is why
    // `write` resets `data` before trying `quantised`.
    QHash<QRgb, int> index;
    const int w = img.width();
    const int h = img.height();
    out.pixels.resize(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            // The top byte is masked off, so colours differing only in alpha share one entry.
            const QRgb c = line[x] & 0xFFFFFFu;
            auto it = index.constFind(c);
            if (it == index.constEnd()) {
                if (index.size() == 256)
                    return false;
                it = index.insert(c, index.size());
                out.colours.push_back(GifColorType{GifByteType(qRed(c)), GifByteType(qGreen(c)),
                                                   GifByteType(qBlue(c))});
            }
            out.pixels[size_t(y) * size_t(w) + size_t(x)] = GifByteType(*it);
        }
    }
    return true;
}

// More than 256 colours.  The most used ones (the ground, the solid colours
// of the drawing) keep exact entries, and every pixel of such a colour maps
// to its entry; only the other pixels (the shades of an anti-aliased picture,
// say) are reduced by giflib's quantiser into the remaining entries.  Each of
// those entries then takes the mean of the pixels it stands for: the
// quantiser itself works on five bits a channel, and would turn white into
// (248, 248, 248).
bool quantised(const QImage& img, Indexed& out)
{
    const int w = img.width();
    const int h = img.height();
    const size_t n = size_t(w) * size_t(h);
    // Pixel count for each distinct colour, alpha masked off as in `exactPalette`.
    QHash<QRgb, qint64> counts;
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < w; ++x)
            ++counts[line[x] & 0xFFFFFFu];
    }
    // The exact colours: the most used, each on at least a 4096th of the
    // picture, at most half the palette.
    std::vector<std::pair<qint64, QRgb>> byUse;
    byUse.reserve(size_t(counts.size()));
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
        byUse.emplace_back(it.value(), it.key());
    // At most 128 exact colours, which leaves at least 128 entries for the quantiser.
    const size_t most = std::min<size_t>(MaxExactColours, byUse.size());
    // Sorted by count, descending; equal counts are ordered by the lower RGB value, so the chosen
    // set does not depend on hash iteration order.
    std::partial_sort(byUse.begin(), byUse.begin() + qsizetype(most), byUse.end(),
                      [](const auto& a, const auto& b) { return a.first > b.first || (a.first == b.first && a.second < b.second); });
    // For 640x480 (307200 pixels) the floor is 75 pixels; tiny pictures still need 2. The sorted
    // order lets the loop below stop at the first colour under the floor.
    const qint64 least = std::max<qint64>(2, qint64(n) / 4096);
    QHash<QRgb, int> exact;
    for (size_t i = 0; i < most && byUse[i].first >= least; ++i) {
        // The exact index `i` is also the palette position, since the entries are pushed in the
        // same order.
        exact.insert(byUse[i].second, int(i));
        const QRgb c = byUse[i].second;
        out.colours.push_back(GifColorType{GifByteType(qRed(c)), GifByteType(qGreen(c)), GifByteType(qBlue(c))});
    }
    // Number of exact entries; the quantised entries follow them in `out.colours`.
    const int first = int(out.colours.size());

    // The other pixels, in picture order.
    std::vector<GifByteType> r, g, b;
    out.pixels.resize(n);
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb c = line[x] & 0xFFFFFFu;
            const auto it = exact.constFind(c);
            if (it != exact.constEnd()) {
                out.pixels[size_t(y) * size_t(w) + size_t(x)] = GifByteType(*it);
                continue;
            }
            r.push_back(GifByteType(qRed(c)));
            g.push_back(GifByteType(qGreen(c)));
            b.push_back(GifByteType(qBlue(c)));
        }
    }
    // Entries left for the quantiser, at least 128. `count` is passed by address, and the sizes
    // below use its value after the call.
    int count = 256 - first;
    std::vector<GifColorType> map(size_t(count), GifColorType{0, 0, 0});
    std::vector<GifByteType> index(r.size());
    // The collected pixels are handed over as a single row of `r.size()` pixels, height 1.
    if (GifQuantizeBuffer(unsigned(r.size()), 1, &count, r.data(), g.data(), b.data(), index.data(),
                          map.data()) == GIF_ERROR)
        return false;
    std::vector<std::array<qint64, 4>> sums(size_t(count), {0, 0, 0, 0});
    for (size_t i = 0; i < index.size(); ++i) {
        // An index past the last entry is clamped onto it, so `sums` is never overrun.
        auto& s = sums[std::min<size_t>(index[i], size_t(count) - 1)];
        s[0] += r[i];
        s[1] += g[i];
        s[2] += b[i];
        ++s[3];
    }
    for (int k = 0; k < count; ++k) {
        const auto& s = sums[size_t(k)];
        // Rounded mean: two pixels with red 255 give (510 + 1) / 2 = 255. An entry no pixel chose
        // keeps the quantiser's colour.
        if (s[3] > 0)
            map[size_t(k)] = GifColorType{GifByteType((s[0] + s[3] / 2) / s[3]), GifByteType((s[1] + s[3] / 2) / s[3]),
                                          GifByteType((s[2] + s[3] / 2) / s[3])};
        out.colours.push_back(map[size_t(k)]);
    }
    // Each of the other colours takes the nearest entry of the palette so
    // made (an exact one included).
    QHash<QRgb, GifByteType> nearest;
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb c = line[x] & 0xFFFFFFu;
            if (exact.contains(c)) continue;
            auto it = nearest.constFind(c);
            if (it == nearest.constEnd()) {
                int best = 0;
                qint64 bestDistance = std::numeric_limits<qint64>::max();
                for (size_t k = 0; k < out.colours.size(); ++k) {
                    const GifColorType& e = out.colours[k];
                    const qint64 dr = qRed(c) - e.Red, dg = qGreen(c) - e.Green, db = qBlue(c) - e.Blue;
                    const qint64 d = dr * dr + dg * dg + db * db;
                    if (d < bestDistance) {
                        bestDistance = d;
                        best = int(k);
                    }
                }
                it = nearest.insert(c, GifByteType(best));
            }
            out.pixels[size_t(y) * size_t(w) + size_t(x)] = *it;
        }
    }
    return true;
}

} // namespace

// `setError` returns false so each failure is a one-line return, and the error text is stored only
// when the caller passed a string.
bool GifWriter::write(const QImage& image, QIODevice* device, QString* error)
{
    auto setError = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    // A null image and a missing device get the same message.
    if (image.isNull() || !device)
        return setError(QStringLiteral("immagine vuota"));
    // GIF stores width and height in 16-bit fields.
    if (image.width() > 65535 || image.height() > 65535)
        return setError(QStringLiteral("immagine troppo grande per il formato GIF"));

    // After conversion every scanline can be read as an array of `QRgb`.
    const QImage img = image.convertToFormat(QImage::Format_RGB32);
    Indexed data;
    // The exact palette is tried first; `data` is cleared because a failed attempt leaves partial
    // colours and pixels in it.
    if (!exactPalette(img, data)) {
        data = Indexed{};
        if (!quantised(img, data))
            return setError(QStringLiteral("riduzione dei colori non riuscita"));
    }
    // The palette is padded with black up to a power of two: 130 colours become 256.
    const int mapSize = mapSizeFor(int(data.colours.size()));
    data.colours.resize(size_t(mapSize), GifColorType{0, 0, 0});

    int code = 0;
    GifFileType* gif = EGifOpen(device, writeToDevice, &code);
    if (!gif)
        return setError(QString::fromLatin1(GifErrorString(code)));
    ColorMapObject* map = GifMakeMapObject(mapSize, data.colours.data());
    bool ok = map != nullptr;
    // 8-bit colour resolution, background index 0, and the palette as the global map. The image
    // covers the whole screen, is not interlaced and has no local map.
    ok = ok && EGifPutScreenDesc(gif, img.width(), img.height(), 8, 0, map) == GIF_OK;
    ok = ok && EGifPutImageDesc(gif, 0, 0, img.width(), img.height(), false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < img.height(); ++y)
        ok = EGifPutLine(gif, data.pixels.data() + size_t(y) * size_t(img.width()), img.width())
             == GIF_OK;
    QString failure;
    // The error text is taken while `gif` is still valid, since it is not used after
    // `EGifCloseFile`.
    if (!ok)
        failure = QString::fromLatin1(GifErrorString(gif->Error));
    GifFreeMapObject(map);
    // A close failure is reported only when every earlier step succeeded, so the first error's
    // text is the one kept.
    if (EGifCloseFile(gif, &code) != GIF_OK && ok) {
        ok = false;
        failure = QString::fromLatin1(GifErrorString(code));
    }
    if (!ok)
        return setError(failure.isEmpty() ? QStringLiteral("scrittura non riuscita") : failure);
    return true;
}
