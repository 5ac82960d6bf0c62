// SPDX-License-Identifier: GPL-3.0-or-later
// The short sounds at rest and after rest, through a PulseAudio server of the
// benchmark's own (package pulseaudio), as the voice's benchmark does
// (build/cups/brolle_bench_voice_rest):
//  - BM_SoundRestWithServer, BM_SoundRestWithoutServer: the processor time
//    that the program (sound player and sound output) and the server use over
//    a rest period (30 s; the argument) before the first sound and after one
//    answer sound has been played, in milliseconds per 30 s (goal: after at
//    most 1.5x before, and no stream left open).  The server's time is read
//    in clock ticks (10 ms).
//  - BM_SoundToServerAfterRest: from play() after a rest (stream closed) to
//    the first of the sound given to the server.
// Run by hand: build/common/bench/bench_sound_rest [--benchmark_filter=...]
#include "ServerSuonoProva.h"
#include "SoundPlayer.h"
#include "SoundServerOutput.h"
#include "RestClock.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using Lane = SoundServerOutput::Lane;

const QString kSound = QStringLiteral(LURENA_SOUND_FOLDER "/appartiene.wav");

void restBeforeAndAfter(benchmark::State& state, SoundServerOutput& output, qint64 serverPid)
{
    const int restMs = int(state.range(0)) * 1000;
    for (auto _ : state) {
        SoundPlayer::instance().setOutput(output.client(Lane::Sounds));
        rest(500);

        const RestCost before = restCost(restMs, serverPid);

        SoundPlayer::instance().play(kSound);
        // The sound, its silent tail and the stream's close.
        restUntil([&] { return output.bytesPlayed() > 0; }, 3000);
        restUntil([&] { return !output.hasStream(); }, 5000);
        rest(500);
        const bool streamLeft = output.hasStream();

        const RestCost after = restCost(restMs, serverPid);

        reportRests(state, before, after, restMs);
        state.counters["attempts"] = output.connectionAttempts();
        state.counters["stream_left"] = streamLeft ? 1 : 0;
        SoundPlayer::instance().setOutput(nullptr);
    }
}

} // namespace

static void BM_SoundRestWithServer(benchmark::State& state)
{
    ServerSuonoProva server;
    if (!server.avvia()) {
        state.SkipWithError("no sound server (package pulseaudio)");
        return;
    }
    rest(1000);
    SoundServerOutput output(server.indirizzo());
    restBeforeAndAfter(state, output, server.pid());
}
BENCHMARK(BM_SoundRestWithServer)->Arg(30)->Iterations(1)->Unit(benchmark::kMillisecond);

static void BM_SoundRestWithoutServer(benchmark::State& state)
{
    QTemporaryDir nowhere;
    SoundServerOutput output(QStringLiteral("unix:") + nowhere.path() + QStringLiteral("/native"));
    restBeforeAndAfter(state, output, 0);
}
BENCHMARK(BM_SoundRestWithoutServer)->Arg(30)->Iterations(1)->Unit(benchmark::kMillisecond);

static void BM_SoundToServerAfterRest(benchmark::State& state)
{
    ServerSuonoProva server;
    if (!server.avvia()) {
        state.SkipWithError("no sound server (package pulseaudio)");
        return;
    }
    SoundServerOutput output(server.indirizzo());
    SoundPlayer::instance().setOutput(output.client(Lane::Sounds));
    SoundPlayer::instance().play(kSound); // connected once, as after the first answer
    restUntil([&] { return output.bytesPlayed() > 0; }, 3000);
    restUntil([&] { return !output.hasStream(); }, 5000);
    double total = 0;
    int n = 0;
    for (auto _ : state) {
        rest(500);
        if (output.hasStream()) {
            state.SkipWithError("the stream is still open at rest");
            break;
        }
        const qint64 before = output.bytesPlayed();
        const auto t0 = Clock::now();
        SoundPlayer::instance().play(kSound);
        restUntil([&] { return output.bytesPlayed() > before; }, 5000);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        state.SetIterationTime(ms / 1000.0);
        total += ms;
        ++n;
        SoundPlayer::instance().stop();
        restUntil([&] { return !output.hasStream(); }, 5000);
    }
    if (n > 0)
        state.counters["to_server_ms"] = total / n;
    SoundPlayer::instance().setOutput(nullptr);
}
BENCHMARK(BM_SoundToServerAfterRest)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
