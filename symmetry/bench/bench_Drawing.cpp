// SPDX-License-Identifier: GPL-3.0-or-later
// Speed of the drawing on a 1920 x 1080 canvas.
//   one pen move into 360 sectors   < 2 ms
//   one pen move with four mirrors  < 0.2 ms
//   a flood fill of the whole canvas < 5 ms
//   one undo snapshot                < 3 ms, 20 steps in at most 21 images
#include "CanvasModel.h"
#include "DrawingState.h"
#include "FloodFill.h"
#include "RandomSource.h"

#include <benchmark/benchmark.h>

#include <QSet>
#include <cmath>

namespace {
constexpr int W = 1920, H = 1080;

struct Canvas
{
    DrawingState st;
    RandomSource rnd{1};
    CanvasModel m{st, &rnd};
    Canvas()
    {
        st.CanvasW = W;
        st.CanvasH = H;
        m.resize(W, H);
    }
};

// A stroke that keeps moving: each event goes on a few pixels along a circle.
void strokeMoves(benchmark::State& state, Canvas& c)
{
    c.m.press(1, 0, 1400, 540, false);
    int k = 0;
    for (auto _ : state) {
        const double a = (k++ % 720) * M_PI / 360;
        const float x = float(960 + 400 * std::cos(a)), y = float(540 + 400 * std::sin(a));
        benchmark::DoNotOptimize(c.m.move(1, 0, x, y, false));
    }
    c.m.release(1, 0, 960, 540, false);
}

void BM_PenMove360Sectors(benchmark::State& state)
{
    Canvas c;
    c.st.setSectorValue(360);
    c.st.setRotation(true); // the pen becomes the mandala
    c.st.setStrokeWidth(int(state.range(0)));
    strokeMoves(state, c);
}
BENCHMARK(BM_PenMove360Sectors)->Arg(1)->Arg(5)->Arg(20)->Arg(60)->Unit(benchmark::kMillisecond);

void BM_PenMoveFourMirrors(benchmark::State& state)
{
    Canvas c;
    for (int i = 0; i < 4; ++i)
        c.st.setMirror(i, true);
    c.st.setStrokeWidth(int(state.range(0)));
    strokeMoves(state, c);
}
BENCHMARK(BM_PenMoveFourMirrors)->Arg(1)->Arg(5)->Unit(benchmark::kMicrosecond);

void BM_PenMove360SectorsVaried(benchmark::State& state)
{
    Canvas c;
    c.st.setSectorValue(360);
    c.st.setRotation(true);
    c.st.setVariance(20);
    c.st.setShadeMode(true);
    strokeMoves(state, c);
}
BENCHMARK(BM_PenMove360SectorsVaried)->Unit(benchmark::kMillisecond);

void BM_FloodFillWholeCanvas(benchmark::State& state)
{
    QImage img(W, H, QImage::Format_RGB32);
    img.fill(0xFFFFFFFF);
    std::uint32_t colours[2] = {0xFFFF0000, 0xFFFFFFFF};
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(floodFill(img, 960, 540, colours[i++ & 1]));
}
BENCHMARK(BM_FloodFillWholeCanvas)->Unit(benchmark::kMillisecond);

// A snapshot and the first paint after it (which copies the canvas).
void BM_UndoSnapshot(benchmark::State& state)
{
    Canvas c;
    int i = 0;
    // A full stack first: the steady state of a drawing session.
    for (int k = 0; k < 20; ++k) {
        c.m.press(1, 0, float(k), 50, false);
        c.m.release(1, 0, float(k), 50, false);
    }
    for (auto _ : state) {
        const float x = float(10 + (i++ % 1900));
        c.m.press(1, 0, x, 100, false);
        c.m.release(1, 0, x, 100, false);
    }
    // Memory: the stack, the canvas picture and the canvas itself.
    QSet<const uchar*> images;
    for (int k = 0; k < c.m.undoStack().size(); ++k)
        images.insert(c.m.undoStack().at(k).constBits());
    images.insert(c.m.picture().constBits());
    images.insert(c.m.image().constBits());
    state.counters["undo_steps"] = double(c.m.undoStack().size());
    state.counters["canvas_images"] = double(images.size());
}
BENCHMARK(BM_UndoSnapshot)->Unit(benchmark::kMillisecond)->MinTime(0.5);
} // namespace

BENCHMARK_MAIN();
