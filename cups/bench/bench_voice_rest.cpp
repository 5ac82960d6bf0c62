// SPDX-License-Identifier: GPL-3.0-or-later
// The voice at rest and after rest, through a PulseAudio server of the
// benchmark's own (package pulseaudio):
//  - BM_RestWithServer, BM_RestWithoutServer: the processor time that the
//    program (speaker and sound output) and the server use over a rest
//    period (30 s; the argument) before the first text and after one text
//    has been said, given in milliseconds per 30 s (goal: after at most 1.5x
//    before).  The server's time is read in clock ticks (10 ms).
//  - BM_FirstSoundAfterRest: from speak() after a rest (stream closed) to the
//    first piece of the voice heard on the sink's monitor, and to the first
//    sound given to the server.
// Run by hand: build/cups/brolle_bench_voice_rest [--benchmark_filter=...]
#include "ServerSuonoProva.h"
#include "SoundServerOutput.h"
#include "../../common/bench/RestClock.h"
#include "Speaker.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <pulse/simple.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <optional>
#include <ctime>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

const QString kText = QStringLiteral("\\Spd=130\\\\Pit=100\\La brolla rossa ha il piattino e il cucchiaino.");

// Both rest periods, before and after one text, with the counters per 30 s.
void restBeforeAndAfter(benchmark::State& state, SoundServerOutput& output, qint64 serverPid)
{
    const int restMs = int(state.range(0)) * 1000;
    for (auto _ : state) {
        Speaker speaker;
        speaker.setOutput(output.client());
        rest(500); // settled

        const RestCost before = restCost(restMs, serverPid);

        bool finished = false;
        QObject::connect(&speaker, &Speaker::finished, [&] { finished = true; });
        speaker.speak(kText);
        restUntil([&] { return finished; }, 10000);
        // The silent tail and the stream's close.
        restUntil([&] { return !output.hasStream(); }, 3000);
        rest(500);

        const RestCost after = restCost(restMs, serverPid);

        reportRests(state, before, after, restMs);
        state.counters["attempts"] = output.connectionAttempts();
    }
}

} // namespace

static void BM_RestWithServer(benchmark::State& state)
{
    ServerSuonoProva server;
    if (!server.avvia()) {
        state.SkipWithError("no sound server (package pulseaudio)");
        return;
    }
    rest(1000); // the server's own start-up settles
    SoundServerOutput output(server.indirizzo());
    restBeforeAndAfter(state, output, server.pid());
}
BENCHMARK(BM_RestWithServer)->Arg(30)->Iterations(1)->Unit(benchmark::kMillisecond);

static void BM_RestWithoutServer(benchmark::State& state)
{
    QTemporaryDir nowhere;
    SoundServerOutput output(QStringLiteral("unix:") + nowhere.path() + QStringLiteral("/native"));
    restBeforeAndAfter(state, output, 0);
}
BENCHMARK(BM_RestWithoutServer)->Arg(30)->Iterations(1)->Unit(benchmark::kMillisecond);

// Records the sink's monitor on a thread of its own in 10 ms pieces and
// notes when the first loud piece after arm() comes.
class MonitorListener
{
public:
    explicit MonitorListener(const QString& server)
    {
        pa_sample_spec formato{PA_SAMPLE_S16LE, 8000, 1};
        pa_buffer_attr attr{uint32_t(-1), uint32_t(-1), uint32_t(-1), uint32_t(-1), 160};
        const QByteArray s = server.toUtf8();
        m_simple = pa_simple_new(s.constData(), "bench", PA_STREAM_RECORD, "aula.monitor", "ascolto", &formato,
                                 nullptr, &attr, nullptr);
        if (m_simple)
            m_thread = std::thread([this] { run(); });
    }
    ~MonitorListener()
    {
        m_quit = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_simple)
            pa_simple_free(m_simple);
    }
    bool ok() const { return m_simple != nullptr; }
    void arm()
    {
        m_heard = Clock::time_point{}.time_since_epoch().count();
        m_armed = true;
    }
    // When the first loud piece came since arm(), or nothing.
    std::optional<Clock::time_point> heard() const
    {
        if (m_armed)
            return std::nullopt;
        return Clock::time_point(Clock::duration(m_heard.load()));
    }

private:
    void run()
    {
        qint16 piece[80];
        while (!m_quit) {
            if (pa_simple_read(m_simple, piece, sizeof piece, nullptr) < 0)
                return;
            const auto now = Clock::now();
            double energy = 0;
            for (qint16 v : piece)
                energy += double(v) * v;
            if (m_armed && std::sqrt(energy / 80) > 150) {
                m_heard = now.time_since_epoch().count();
                m_armed = false;
            }
        }
    }
    pa_simple* m_simple = nullptr;
    std::thread m_thread;
    std::atomic<bool> m_quit{false};
    std::atomic<bool> m_armed{false};
    std::atomic<Clock::rep> m_heard{0};
};

static void BM_FirstSoundAfterRest(benchmark::State& state)
{
    ServerSuonoProva server;
    if (!server.avvia()) {
        state.SkipWithError("no sound server (package pulseaudio)");
        return;
    }
    SoundServerOutput output(server.indirizzo());
    Speaker speaker;
    speaker.setOutput(output.client());
    MonitorListener listener(server.indirizzo());
    if (!listener.ok()) {
        state.SkipWithError("the monitor cannot be recorded");
        return;
    }
    // Connected once, as after the program's first text.
    speaker.speak(QStringLiteral("Sì."));
    restUntil([&] { return !speaker.isSpeaking(); }, 10000);
    restUntil([&] { return !output.hasStream(); }, 3000);
    double toServer = 0, heard = 0;
    int n = 0;
    for (auto _ : state) {
        rest(800); // at rest: the stream closed
        if (output.hasStream()) {
            state.SkipWithError("the stream is still open at rest");
            return;
        }
        const qint64 before = output.bytesPlayed();
        listener.arm();
        const auto t0 = Clock::now();
        speaker.speak(kText);
        restUntil([&] { return output.bytesPlayed() > before; }, 5000);
        const auto t1 = Clock::now();
        restUntil([&] { return listener.heard().has_value(); }, 5000);
        const auto t2 = listener.heard().value_or(Clock::now());
        speaker.stopAll();
        restUntil([&] { return !output.hasStream(); }, 3000);
        const double ms = std::chrono::duration<double, std::milli>(t2 - t0).count();
        state.SetIterationTime(ms / 1000.0);
        toServer += std::chrono::duration<double, std::milli>(t1 - t0).count();
        heard += ms;
        ++n;
    }
    if (n > 0) {
        state.counters["to_server_ms"] = toServer / n;
        state.counters["heard_ms"] = heard / n;
    }
}
BENCHMARK(BM_FirstSoundAfterRest)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
