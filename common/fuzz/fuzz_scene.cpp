// SPDX-License-Identifier: GPL-3.0-or-later
// The scene reader and the movie operations: the input's bytes are a movie
// file, and its tail chooses operations, mouse moves and paintings.
#include "FuzzSupport.h"
#include "Scene.h"
#include "SceneCache.h"

#include <QImage>
#include <QPainter>

namespace {

QString number(FuzzSupport::Bytes& in)
{
    static const char* const kinds[] = {"0", "-1", "100", "1e308", "-1e308", "1e-320", "nan", "inf",
                                        "2147483648", "-2147483649", "abc", ""};
    const int k = in.byte();
    if (k < int(std::size(kinds)))
        return QString::fromLatin1(kinds[k]);
    return QString::number(in.int16()) + u'.' + QString::number(in.byte());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::init();
    const FuzzSupport::Split input = FuzzSupport::split(data, size);
    static const QString movie = FuzzSupport::file(QStringLiteral("film.svg"));
    if (!FuzzSupport::write(movie, input.file))
        return 0;

    Scene scene;
    scene.setMovie(movie);
    const QStringList clips = scene.clipPaths();
    FuzzSupport::Bytes in(input.ops);
    auto clip = [&]() {
        const int i = in.byte();
        if (i < clips.size())
            return clips[i];
        return i == 255 ? in.text(16) : QStringLiteral("_root");
    };
    auto point = [&]() { return QPointF(in.int16() / 16.0, in.int16() / 16.0); };

    QImage image(64, 48, QImage::Format_ARGB32_Premultiplied);
    SceneCache cache(&scene);
    QObject::connect(&scene, &Scene::changed, &scene,
                     [&](const QRectF& r) { cache.stageChanged(r); });
    auto paint = [&](bool cached) {
        QPainter p(&image);
        if (cached)
            cache.paint(&p, image.rect(), image.rect(), 1.0);
        else
            scene.paint(&p, QRectF(image.rect()));
    };

    static const char* const properties[] = {"QualeOggetto", "TestoColore.QualeColore",
                                             "TestoDisabilita.QualeColore", "TestoRiabilita.QualeColore"};
    for (int steps = 0; !in.atEnd() && steps < 64; ++steps) {
        switch (in.byte() % 14) {
        case 0:
            scene.SetVariable(QString::fromLatin1(properties[in.byte() % 4]), clip());
            break;
        case 1:
            scene.SetVariable(QString::fromLatin1(properties[1 + in.byte() % 3]), in.text(10));
            break;
        case 2: {
            const QString c = clip();
            scene.TSetProperty(c, in.byte() % 12, number(in));
            break;
        }
        case 3: {
            const QString c = clip();
            scene.TGotoFrame(c, in.int16() * (in.byte() == 0 ? 65536 : 1));
            break;
        }
        case 4:
            scene.GotoFrame(in.int16());
            break;
        case 5:
            scene.setBGColor(in.text(8));
            break;
        case 6:
            scene.mousePress(point());
            break;
        case 7:
            scene.mouseMove(point());
            break;
        case 8:
            scene.mouseRelease(point());
            break;
        case 9:
            scene.stepAnimation();
            break;
        case 10:
            paint(in.byte() & 1);
            break;
        case 11: {
            const QString c = clip();
            scene.clipBounds(c);
            scene.clipTransform(c);
            scene.isClipVisible(c);
            scene.clipFrameCount(c);
            scene.clipProperty(c, in.byte() % 12);
            break;
        }
        case 12: {
            const QPointF at = point();
            scene.clipAt(at);
            scene.cursorAt(at);
            break;
        }
        case 13:
            scene.cancelDrag();
            break;
        }
    }
    paint(false);
    paint(true);
    return 0;
}
