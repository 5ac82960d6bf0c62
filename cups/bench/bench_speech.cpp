// SPDX-License-Identifier: GPL-3.0-or-later
// Speech: from a text to its first piece of sound (goal: under 50 ms for a
// twelve-word sentence), and the speaking character's paint in a 1920x1080
// window (goal: under 2 ms).
#include "CharacterPlacement.h"
#include "EspeakEngine.h"
#include "PcmOutput.h"
#include "Speaker.h"
#include "SpeakingCharacter.h"
#include "SpeechBalloon.h"
#include "SpeechTags.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

static void BM_TextToFirstPcm(benchmark::State& state)
{
    EspeakEngine& engine = EspeakEngine::instance();
    const QString text = SpeechTags::parse(
        QStringLiteral("\\Spd=130\\\\Pit=100\\La brolla rossa ha il piattino, il cucchiaino e il biscotto, ma non il latte."))
                             .text;
    for (auto _ : state) {
        int samples = 0;
        engine.synthesize(QStringLiteral("it"), SpeechTags::espeakRate(130), SpeechTags::espeakPitch(100), text,
                          [&](const qint16*, int n, const QList<EspeakEngine::WordMark>&) {
                              samples += n;
                              return samples == 0; // stop at the first sound
                          });
        benchmark::DoNotOptimize(samples);
    }
}
BENCHMARK(BM_TextToFirstPcm)->Unit(benchmark::kMillisecond);

// The same through the speaker: speak() on the window's thread, synthesis on
// the worker, the first piece written to the output back on the window's thread.
namespace {
struct FirstBuffer : PcmOutput
{
    int* buffers;
    explicit FirstBuffer(int* b) : buffers(b) {}
    void begin(int, int) override {}
    void write(const QByteArray&) override { ++*buffers; }
    void stop() override {}
};
} // namespace

static void BM_SpeakToFirstBuffer(benchmark::State& state)
{
    Speaker speaker;
    int buffers = 0;
    speaker.setOutput(std::make_unique<FirstBuffer>(&buffers));
    const QString text =
        QStringLiteral("\\Spd=130\\\\Pit=100\\La brolla rossa ha il piattino, il cucchiaino e il biscotto, ma non il latte.");
    for (auto _ : state) {
        buffers = 0;
        speaker.speak(text);
        while (buffers == 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        speaker.stopAll();
    }
}
BENCHMARK(BM_SpeakToFirstBuffer)->Unit(benchmark::kMillisecond);

static void BM_CharacterPaint(benchmark::State& state)
{
    QWidget window;
    window.resize(1920, 1080);
    SpeakingCharacter character(&window);
    character.load(QStringLiteral("Merlin"));
    character.setOutput(nullptr);
    QSize s = character.designSize();
    for (int i = 0; i < 3; ++i)
        s = CharacterPlacement::grown(s, character.designSize());
    character.setCharacterWidth(s.width());
    character.setCharacterHeight(s.height());
    const QPoint at = CharacterPlacement::fromGeometry(QRect(396, 264, 170, 266));
    character.setCharacterLeft(at.x());
    character.setCharacterTop(at.y());
    character.show();
    character.speak(QStringLiteral("La brolla rossa ha il piattino, il cucchiaino e il biscotto, ma non il latte."));
    QImage frame(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::white);
    SpeechBalloon* balloon = character.balloon();
    int n = 0;
    for (auto _ : state) {
        QPainter p(&frame);
        character.render(&p, character.pos(), {}, QWidget::DrawChildren);
        balloon->render(&p, balloon->pos(), {}, QWidget::DrawChildren);
        ++n;
    }
    character.stopAll();
    benchmark::DoNotOptimize(n);
}
BENCHMARK(BM_CharacterPaint)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
