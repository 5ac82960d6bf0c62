// SPDX-License-Identifier: GPL-3.0-or-later
// Damaged movies that once froze or exhausted the program: opening each (read,
// then drawn once at 800 x 600) takes well under a second.
#include "DamagedMovies.h"
#include "Scene.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace DamagedMovies;

namespace {

// Writes the movie to a temporary folder once, then each iteration builds a fresh Scene from that
// file and paints it into one 800 x 600 image, so reading and drawing are timed together.
void open(benchmark::State& state, const QByteArray& data)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("film.svg"));
    QFile f(file);
    // A short write counts as failure too, so the benchmark is skipped rather than timing a
    // cut-off movie.
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size()) {
        state.SkipWithError("cannot write the movie");
        return;
    }
    f.close();
    QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
    // The Scene lives inside the loop, so building and destroying it are part of each timed
    // iteration.
    for (auto _ : state) {
        Scene scene;
        scene.setMovie(file);
        QPainter painter(&image);
        scene.paint(&painter, QRectF(image.rect()));
    }
}

const QByteArray rect = "<rect width=\"1\" height=\"1\"/>";

} // namespace

// Each capture passes its movie bytes to open as data and reports in milliseconds.
BENCHMARK_CAPTURE(open, number_after_Z, svg("<path d=\"M0 0 L1 1 Z 5\"/>"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(open, nested_groups_12000, svg(nested("<g>", "</g>", 12000, rect)))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(open, nested_tspans_20000, svg("<text>" + nested("<tspan>a", "</tspan>", 20000, "") + "</text>"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(open, doubling_copies_16, doublingUses(16))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(open, doubling_copies_30, doublingUses(30))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(open, data_frame_int_max, svg("<rect data-frame=\"2147483647\" width=\"1\" height=\"1\"/>"))
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Set before the application exists, overriding any value already set, so Qt starts without a
    // display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
