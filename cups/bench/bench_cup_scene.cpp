// SPDX-License-Identifier: GPL-3.0-or-later
// One cup scene of Brolle, coloured as the exercises colour it, drawn at the
// smallest and the largest size a cup window gives a cup on a 1920 x 1080
// screen; each time also as a multiple of filling a 1920 x 1080 frame in the
// same run (x_fill).
//   small: a cup of the rows of "Brolle uguali" (615 x 855 twips in a window
//          of 8265 x 6075 twips filling the screen): 143 x 146 pixels
//   large: a cup of "Trova la differenza" (5000 x 6000 twips in a window of
//          12000 x 8400 twips): 800 x 743 pixels
#include "Brolla.h"
#include "Impostazioni.h"
#include "Scene.h"
#include "SceneCache.h"
#include "../../common/bench/Yardstick.h"

#include <QFileInfo>
#include <QGuiApplication>

namespace {

const QSize kSizes[] = {{143, 146}, {800, 743}};

// The movie of the source tree, beside this file.
QString cupMovie()
{
    return QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/../data/swf/brolle1.svg");
}

// A cup with every part shown, as ColoraBrolla shows it.
void showCup(Scene& scene)
{
    Brolle::Brolla b;
    for (int k : {Brolle::Piattino, Brolle::Latte, Brolle::Manico, Brolle::Biscotto, Brolle::Cucchiaino})
        b[k] = 1;
    b[Brolle::Colore] = 2;
    b[Brolle::Decorazione] = Brolle::Stelline;
    static const Impostazioni imp;
    Brolle::ColoraBrolla(b, scene, imp.TabellaColori);
}

void paint(SceneCache& cache, QImage& image)
{
    QPainter p(&image);
    cache.paint(&p, image.rect(), image.rect(), 1.0);
}

// A cup window's stage with the cup drawn once.
struct CupStage
{
    QImage image;
    Scene scene;
    SceneCache cache{&scene};
    explicit CupStage(QSize size) : image(size, QImage::Format_RGB32)
    {
        scene.setMovie(cupMovie());
        showCup(scene);
        paint(cache, image);
    }
};

// The cup opened, coloured and drawn, every clip rasterised (a cup window
// opened for the first time, or at a new size).
void BM_CupFirstDraw(benchmark::State& state)
{
    if (!QFileInfo::exists(cupMovie())) {
        state.SkipWithError("no movie");
        return;
    }
    QImage image(kSizes[state.range(0)], QImage::Format_RGB32);
    Scene scene;
    SceneCache cache(&scene);
    Yardstick y(state);
    for (auto _ : state) {
        y.time([&] {
            scene.setMovie(cupMovie());
            showCup(scene);
            Scene::forgetKeptImages();
            cache.invalidate();
            paint(cache, image);
        });
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_CupFirstDraw)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// The whole cup drawn again from the images of its clips.
void BM_CupRedraw(benchmark::State& state)
{
    if (!QFileInfo::exists(cupMovie())) {
        state.SkipWithError("no movie");
        return;
    }
    CupStage stage(kSizes[state.range(0)]);
    auto& [image, scene, cache] = stage;
    Yardstick y(state);
    for (auto _ : state) {
        y.time([&] {
            cache.invalidate();
            paint(cache, image);
        });
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_CupRedraw)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

// The cup takes another colour (a new cup of the same shape).
void BM_CupRecolour(benchmark::State& state)
{
    if (!QFileInfo::exists(cupMovie())) {
        state.SkipWithError("no movie");
        return;
    }
    CupStage stage(kSizes[state.range(0)]);
    auto& [image, scene, cache] = stage;
    QRegion dirty;
    QObject::connect(&scene, &Scene::changed, [&](const QRectF& r) {
        const QRegion a = cache.stageChanged(r);
        dirty |= a.isEmpty() ? QRegion(image.rect()) : a;
    });
    Yardstick y(state);
    int i = 0;
    for (auto _ : state) {
        y.time([&] {
            for (const QString& part : Brolle::PartiColorate) {
                scene.SetVariable(QStringLiteral("QualeOggetto"), part);
                scene.SetVariable(QStringLiteral("TestoColore.QualeColore"),
                                  ++i & 1 ? QStringLiteral("FF0000") : QStringLiteral("0000FF"));
            }
            QPainter p(&image);
            p.setClipRegion(dirty);
            cache.paint(&p, image.rect(), dirty.boundingRect(), 1.0);
            dirty = QRegion();
        });
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_CupRecolour)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
