// SPDX-License-Identifier: GPL-3.0-or-later
#include "GifWriter.h"

#include <QHash>
#include <QIODevice>

#include <gif_lib.h>

#include <vector>

namespace {

int writeToDevice(GifFileType* gif, const GifByteType* data, int length)
{
    auto* device = static_cast<QIODevice*>(gif->UserData);
    const qint64 written = device->write(reinterpret_cast<const char*>(data), length);
    return written < 0 ? 0 : int(written);
}

// Smallest power of two (2..256) holding n colours, as giflib wants it.
int mapSizeFor(int n)
{
    int size = 2;
    while (size < n)
        size *= 2;
    return size;
}

struct Indexed {
    std::vector<GifColorType> colours;
    std::vector<GifByteType> pixels;
};

// The picture's own colours when there are at most 256 of them.
bool exactPalette(const QImage& img, Indexed& out)
{
    QHash<QRgb, int> index;
    const int w = img.width();
    const int h = img.height();
    out.pixels.resize(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < w; ++x) {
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

bool quantised(const QImage& img, Indexed& out)
{
    const int w = img.width();
    const int h = img.height();
    const size_t n = size_t(w) * size_t(h);
    std::vector<GifByteType> r(n), g(n), b(n);
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y) * size_t(w) + size_t(x);
            r[i] = GifByteType(qRed(line[x]));
            g[i] = GifByteType(qGreen(line[x]));
            b[i] = GifByteType(qBlue(line[x]));
        }
    }
    int count = 256;
    out.colours.assign(256, GifColorType{0, 0, 0});
    out.pixels.resize(n);
    if (GifQuantizeBuffer(unsigned(w), unsigned(h), &count, r.data(), g.data(), b.data(),
                          out.pixels.data(), out.colours.data()) == GIF_ERROR)
        return false;
    out.colours.resize(size_t(count));
    return true;
}

} // namespace

bool GifWriter::write(const QImage& image, QIODevice* device, QString* error)
{
    auto setError = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    if (image.isNull() || !device)
        return setError(QStringLiteral("immagine vuota"));
    if (image.width() > 65535 || image.height() > 65535)
        return setError(QStringLiteral("immagine troppo grande per il formato GIF"));

    const QImage img = image.convertToFormat(QImage::Format_RGB32);
    Indexed data;
    if (!exactPalette(img, data)) {
        data = Indexed{};
        if (!quantised(img, data))
            return setError(QStringLiteral("riduzione dei colori non riuscita"));
    }
    const int mapSize = mapSizeFor(int(data.colours.size()));
    data.colours.resize(size_t(mapSize), GifColorType{0, 0, 0});

    int code = 0;
    GifFileType* gif = EGifOpen(device, writeToDevice, &code);
    if (!gif)
        return setError(QString::fromLatin1(GifErrorString(code)));
    ColorMapObject* map = GifMakeMapObject(mapSize, data.colours.data());
    bool ok = map != nullptr;
    ok = ok && EGifPutScreenDesc(gif, img.width(), img.height(), 8, 0, map) == GIF_OK;
    ok = ok && EGifPutImageDesc(gif, 0, 0, img.width(), img.height(), false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < img.height(); ++y)
        ok = EGifPutLine(gif, data.pixels.data() + size_t(y) * size_t(img.width()), img.width())
             == GIF_OK;
    QString failure;
    if (!ok)
        failure = QString::fromLatin1(GifErrorString(gif->Error));
    GifFreeMapObject(map);
    if (EGifCloseFile(gif, &code) != GIF_OK && ok) {
        ok = false;
        failure = QString::fromLatin1(GifErrorString(code));
    }
    if (!ok)
        return setError(failure.isEmpty() ? QStringLiteral("scrittura non riuscita") : failure);
    return true;
}
