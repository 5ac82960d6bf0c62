// SPDX-License-Identifier: GPL-3.0-or-later
// Painting a movie of 60 figures at 1920 x 1080, and one drag step; the
// exercise movies read, opened and drawn.  Each benchmark also gives its time as a
// multiple of filling the same 1920 x 1080 frame in the same run (x_fill).
#include "Scene.h"
#include "SceneCache.h"
#include "SvgSceneReader.h"
#include "Yardstick.h"

#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QTemporaryDir>
#include <QTextStream>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

// A figure as the exercise movies draw it: bodies, shadows, limbs, eyes,
// mouth, holes and a background patch, each its own clip.
QString figure(int n, double x, double y)
{
    QString s;
    QTextStream t(&s);
    t << "<g data-clip=\"f" << n << "\" transform=\"translate(" << x << ',' << y << ")\" data-drag=\"1\">\n"
      << "<g data-clip=\"sfondo\"><rect x=\"-40\" y=\"-40\" width=\"80\" height=\"80\" rx=\"8\" fill=\"#FFF8E1\"/></g>\n"
      << "<g data-clip=\"ombratondo\"><ellipse cx=\"3\" cy=\"30\" rx=\"24\" ry=\"6\" fill=\"#000\" opacity=\"0.2\"/></g>\n"
      << "<g data-clip=\"ombraquadrato\"><ellipse cx=\"3\" cy=\"30\" rx=\"26\" ry=\"6\" fill=\"#000\" opacity=\"0.2\"/></g>\n"
      << "<g data-clip=\"ombrarettangolo\"><ellipse cx=\"3\" cy=\"30\" rx=\"30\" ry=\"6\" fill=\"#000\" opacity=\"0.2\"/></g>\n"
      << "<g data-clip=\"ombratriangolo\"><ellipse cx=\"3\" cy=\"30\" rx=\"26\" ry=\"6\" fill=\"#000\" opacity=\"0.2\"/></g>\n"
      << "<g data-clip=\"arti\" stroke=\"#333\" stroke-width=\"3\" stroke-linecap=\"round\" fill=\"none\">"
         "<path d=\"M-20 0 q-10 6 -14 16\"/><path d=\"M20 0 q10 6 14 16\"/>"
         "<path d=\"M-8 22 v12\"/><path d=\"M8 22 v12\"/></g>\n"
      << "<g data-clip=\"artit\" stroke=\"#333\" stroke-width=\"3\" stroke-linecap=\"round\" fill=\"none\">"
         "<path d=\"M-14 4 l-14 12\"/><path d=\"M14 4 l14 12\"/></g>\n"
      << "<g data-clip=\"tondo\"><circle r=\"24\" fill=\"#888\" stroke=\"#222\" stroke-width=\"2\"/></g>\n"
      << "<g data-clip=\"quadrato\"><rect x=\"-22\" y=\"-22\" width=\"44\" height=\"44\" fill=\"#888\" stroke=\"#222\" stroke-width=\"2\"/></g>\n"
      << "<g data-clip=\"rettangolo\"><rect x=\"-30\" y=\"-18\" width=\"60\" height=\"36\" fill=\"#888\" stroke=\"#222\" stroke-width=\"2\"/></g>\n"
      << "<g data-clip=\"triangolo\"><path d=\"M0 -26 L26 20 L-26 20 Z\" fill=\"#888\" stroke=\"#222\" stroke-width=\"2\" stroke-linejoin=\"round\"/></g>\n"
      << "<g data-clip=\"occhi\"><circle cx=\"-8\" cy=\"-6\" r=\"5\" fill=\"#fff\" stroke=\"#000\"/><circle cx=\"8\" cy=\"-6\" r=\"5\" fill=\"#fff\" stroke=\"#000\"/>"
         "<circle cx=\"-7\" cy=\"-5\" r=\"2\" fill=\"#000\"/><circle cx=\"9\" cy=\"-5\" r=\"2\" fill=\"#000\"/></g>\n"
      << "<g data-clip=\"occhit\"><circle cx=\"-6\" cy=\"2\" r=\"4\" fill=\"#fff\" stroke=\"#000\"/><circle cx=\"6\" cy=\"2\" r=\"4\" fill=\"#fff\" stroke=\"#000\"/></g>\n"
      << "<g data-clip=\"bocca\"><path d=\"M-9 8 A 10 10 0 0 0 9 8\" fill=\"none\" stroke=\"#000\" stroke-width=\"2\" stroke-linecap=\"round\"/></g>\n"
      << "<g data-clip=\"buchi1\"><circle cx=\"0\" cy=\"-16\" r=\"3\" fill=\"#000\"/></g>\n"
      << "<g data-clip=\"buchi2\"><circle cx=\"-6\" cy=\"-16\" r=\"3\" fill=\"#000\"/><circle cx=\"6\" cy=\"-16\" r=\"3\" fill=\"#000\"/></g>\n"
      << "<g data-clip=\"buchi3\"><circle cx=\"-9\" cy=\"-16\" r=\"3\" fill=\"#000\"/><circle cx=\"0\" cy=\"-18\" r=\"3\" fill=\"#000\"/><circle cx=\"9\" cy=\"-16\" r=\"3\" fill=\"#000\"/></g>\n"
      << "</g>\n";
    return s;
}

struct SixtyFigures
{
    QTemporaryDir dir;
    Scene scene;
    SixtyFigures()
    {
        QString svg;
        QTextStream t(&svg);
        t << "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 1100 620\" data-bgcolor=\"#FFFFCC\">\n"
          << "<rect x=\"0\" y=\"540\" width=\"1100\" height=\"80\" fill=\"#8BC34A\"/>\n";
        for (int i = 0; i < 3; ++i)
            t << "<g data-clip=\"casa" << i + 1 << "\" data-target=\"casa" << i + 1 << "\" transform=\"translate("
              << 120 + i * 330 << ",420)\"><rect x=\"0\" y=\"40\" width=\"200\" height=\"90\" fill=\"#F5DEB3\" stroke=\"#5D4037\" stroke-width=\"3\"/>"
              << "<g data-clip=\"tetto\"><polygon points=\"-15,42 100,0 215,42\" fill=\"#C62828\"/></g></g>\n";
        for (int i = 0; i < 60; ++i)
            t << figure(i + 1, 60 + (i % 12) * 88, 50 + (i / 12) * 80);
        t << "</svg>\n";
        const QString file = dir.path() + QStringLiteral("/f.svg");
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write(svg.toUtf8());
        f.close();
        scene.setMovie(file);
        // Draw each figure as the exercises do: one body of four shown.
        static const char* bodies[] = {"tondo", "quadrato", "rettangolo", "triangolo"};
        static const char* colours[] = {"0000FF", "FF0000", "FFFF00"};
        for (int i = 1; i <= 60; ++i) {
            const QString clip = QStringLiteral("_root.f%1.").arg(i);
            const int shape = i % 4;
            for (int b = 0; b < 4; ++b) {
                scene.TSetProperty(clip + QLatin1String(bodies[b]), 7, b == shape ? QStringLiteral("1") : QStringLiteral("0"));
                scene.TSetProperty(clip + QStringLiteral("ombra") + QLatin1String(bodies[b]), 7,
                                   b == shape ? QStringLiteral("1") : QStringLiteral("0"));
            }
            scene.SetVariable(QStringLiteral("QualeOggetto"), clip + QLatin1String(bodies[shape]));
            scene.SetVariable(QStringLiteral("TestoColore.QualeColore"), QLatin1String(colours[i % 3]));
            const bool tri = shape == 3;
            scene.TSetProperty(clip + QStringLiteral("arti"), 7, tri ? QStringLiteral("0") : QStringLiteral("1"));
            scene.TSetProperty(clip + QStringLiteral("occhi"), 7, tri ? QStringLiteral("0") : QStringLiteral("1"));
            scene.TSetProperty(clip + QStringLiteral("artit"), 7, tri ? QStringLiteral("1") : QStringLiteral("0"));
            scene.TSetProperty(clip + QStringLiteral("occhit"), 7, tri ? QStringLiteral("1") : QStringLiteral("0"));
            const int holes = i % 4;
            for (int h = 3; h >= 1; --h)
                scene.TSetProperty(clip + QStringLiteral("buchi%1").arg(h), 7,
                                   h == holes ? QString::number(h) : QStringLiteral("0"));
        }
    }
};

SixtyFigures& fixture()
{
    static SixtyFigures f;
    return f;
}

void BM_Fill(benchmark::State& state)
{
    QImage img(1920, 1080, QImage::Format_RGB32);
    Yardstick y(state);
    int i = 0;
    for (auto _ : state) {
        y.time([&] {
            QPainter p(&img);
            p.fillRect(QRect(0, 0, 1920, 1080), QColor(++i & 1 ? 0xFFFFCC : 0xCCFFFF));
        });
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_Fill)->Unit(benchmark::kMillisecond);

// A player window of 1920 x 1080 on the sixty figures.
struct Window
{
    Scene& scene;
    SceneCache cache;
    QImage image{1920, 1080, QImage::Format_RGB32};
    QRect target{0, 0, 1920, 1080};
    QRegion dirty;
    QMetaObject::Connection conn;
    explicit Window(Scene& s) : scene(s), cache(&s)
    {
        conn = QObject::connect(&s, &Scene::changed, [this](const QRectF& r) {
            const QRegion a = cache.stageChanged(r);
            dirty |= a.isEmpty() ? QRegion(target) : a;
        });
        dirty = target;
        paint();
    }
    ~Window() { QObject::disconnect(conn); }
    void paint()
    {
        QPainter p(&image);
        p.setClipRegion(dirty);
        cache.paint(&p, target, dirty.boundingRect(), 1.0);
        dirty = QRegion();
    }
};

// Times the whole window painted again after before(w) each time.
template <typename F> void paintWhole(benchmark::State& state, F&& before)
{
    Window w(fixture().scene);
    Yardstick y(state);
    for (auto _ : state) {
        y.time([&] {
            before(w);
            w.dirty = w.target;
            w.paint();
        });
        benchmark::DoNotOptimize(w.image.constBits());
    }
}

// The whole stage drawn again from the images of its clips (an exposed
// window, a root frame, anything that covers the stage).
void BM_FullRedraw(benchmark::State& state)
{
    paintWhole(state, [](Window& w) { w.cache.invalidate(); });
}
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMillisecond);

// The whole stage composed again from the images of its clips (every clip
// moved or changed at once).  The player keeps no picture of the stage: the
// same work as BM_FullRedraw.
void BM_FullCompose(benchmark::State& state)
{
    paintWhole(state, [](Window& w) { w.cache.invalidateShapes(); });
}
BENCHMARK(BM_FullCompose)->Unit(benchmark::kMillisecond);

// The background changes colour: the player repaints what the change asks
// for (the whole stage).
void BM_BGColorChange(benchmark::State& state)
{
    int i = 0;
    Window w(fixture().scene);
    Yardstick y(state);
    for (auto _ : state) {
        y.time([&] {
            w.scene.setBGColor(++i & 1 ? QStringLiteral("CCFFFF") : QStringLiteral("FFFFCC"));
            w.paint();
        });
        benchmark::DoNotOptimize(w.image.constBits());
    }
}
BENCHMARK(BM_BGColorChange)->Unit(benchmark::kMillisecond);

// Every clip rasterised again (a new window size, or the first picture of a
// window): no image of a clip kept anywhere.
void BM_FirstDraw(benchmark::State& state)
{
    paintWhole(state, [](Window& w) {
        w.scene.releaseImages();
        Scene::forgetKeptImages();
        w.cache.invalidate();
    });
}
BENCHMARK(BM_FirstDraw)->Unit(benchmark::kMillisecond);

// An exercise opened again: its movie (read before) loaded into the window's
// scene and the whole stage drawn.  Warm: the clip images of the movie given
// up at the last opening are still kept, as when a child goes back to the
// same exercise.  Cold: every clip is rasterised again (the kept images
// forgotten).
void openExercise(benchmark::State& state, bool warm)
{
    const QString file = QStringLiteral(LURENA_MOVIE_FOLDER "/f%1.svg").arg(state.range(0));
    if (!QFileInfo::exists(file)) {
        state.SkipWithError("no movie");
        return;
    }
    Scene scene;
    scene.setMovie(file);  // read once
    Window w(scene);
    Yardstick y(state);
    for (auto _ : state) {
        y.time([&] {
            w.scene.setMovie(file);  // gives the images of the last opening up
            if (!warm)
                Scene::forgetKeptImages();
            w.paint();
        });
        benchmark::DoNotOptimize(w.image.constBits());
    }
}
void BM_OpenExercise(benchmark::State& state) { openExercise(state, true); }
void BM_OpenExerciseCold(benchmark::State& state) { openExercise(state, false); }
BENCHMARK(BM_OpenExercise)->DenseRange(1, 9)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenExerciseCold)->DenseRange(1, 9)->Unit(benchmark::kMillisecond);

// An exercise's movie read from its file into a tree, as when a child opens
// the exercise before it was read ahead (freeing the tree is not counted).
void BM_ReadMovie(benchmark::State& state)
{
    const QString file = QStringLiteral(LURENA_MOVIE_FOLDER "/f%1.svg").arg(state.range(0));
    if (!QFileInfo::exists(file)) {
        state.SkipWithError("no movie");
        return;
    }
    Yardstick y(state);
    for (auto _ : state) {
        SvgSceneReader::Document doc;
        bool read = false;
        y.time([&] { read = SvgSceneReader::readFile(file, doc); });
        if (!read) {
            state.SkipWithError("movie not read");
            return;
        }
        state.PauseTiming();
        doc = SvgSceneReader::Document();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReadMovie)->DenseRange(1, 9)->Unit(benchmark::kMillisecond);

// Drawing the whole stage from nothing (a new movie, a new window size).
void BM_FullRender(benchmark::State& state)
{
    Scene& s = fixture().scene;
    QImage img(1920, 1080, QImage::Format_RGB32);
    const QRectF target(0, 0, 1920, 1080);
    for (auto _ : state) {
        QPainter p(&img);
        s.paint(&p, target);
        p.end();
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_FullRender)->Unit(benchmark::kMillisecond);

// Painting the whole player window, as a paint event does.
void BM_PaintSixtyFigures(benchmark::State& state)
{
    Scene& s = fixture().scene;
    SceneCache cache(&s);
    QImage window(1920, 1080, QImage::Format_RGB32);
    const QRect target(0, 0, 1920, 1080);
    {
        QPainter p(&window);
        cache.paint(&p, target, target, 1.0);
    }
    for (auto _ : state) {
        QPainter p(&window);
        cache.paint(&p, target, target, 1.0);
        p.end();
        benchmark::DoNotOptimize(window.constBits());
    }
}
BENCHMARK(BM_PaintSixtyFigures)->Unit(benchmark::kMillisecond);

// One step of a drag: the mouse moves, the scene moves the figure and the
// player repaints the changed area.
void BM_DragStep(benchmark::State& state)
{
    Scene& s = fixture().scene;
    SceneCache cache(&s);
    QImage window(1920, 1080, QImage::Format_RGB32);
    const QRect target(0, 0, 1920, 1080);
    {
        QPainter p(&window);
        cache.paint(&p, target, target, 1.0);
    }
    QRegion dirty;
    auto conn = QObject::connect(&s, &Scene::changed, [&](const QRectF& r) {
        const QRegion a = cache.stageChanged(r);
        dirty |= a.isEmpty() ? QRegion(target) : a;
    });
    const QTransform toTarget = s.stageToTarget(QRectF(target));
    const QPointF start(60 + 5 * 88, 50 + 2 * 80);
    s.mousePress(start);
    if (s.draggedClip().isEmpty())
        state.SkipWithError("nothing dragged");
    {
        QPainter p(&window);
        cache.paint(&p, target, dirty.boundingRect(), 1.0);
        dirty = QRegion();
    }
    int step = 0;
    const QPointF startPx = toTarget.map(start);
    for (auto _ : state) {
        ++step;
        // The pointer moves by whole pixels of the window.
        const QPointF px = startPx + QPointF(step % 300, (step / 7) % 100);
        s.mouseMove(toTarget.inverted().map(px));
        QPainter p(&window);
        p.setClipRegion(dirty);
        cache.paint(&p, target, dirty.boundingRect(), 1.0);
        p.end();
        dirty = QRegion();
        benchmark::DoNotOptimize(window.constBits());
    }
    s.mouseRelease(start);
    QObject::disconnect(conn);
}
BENCHMARK(BM_DragStep)->Unit(benchmark::kMicrosecond);

void BM_LoadSixtyFigureMovie(benchmark::State& state)
{
    SixtyFigures& f = fixture();
    const QString file = f.dir.path() + QStringLiteral("/f.svg");
    Scene s;
    for (auto _ : state)
        s.setMovie(file);
}
BENCHMARK(BM_LoadSixtyFigureMovie)->Unit(benchmark::kMillisecond);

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
