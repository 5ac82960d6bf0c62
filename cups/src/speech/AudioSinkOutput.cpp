// SPDX-License-Identifier: GPL-3.0-or-later
#include "AudioSinkOutput.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QCoreApplication>
#include <QMediaDevices>

#include <utility>

namespace {

// What the sound system holds ahead, and the silence after each text.
constexpr int kBufferMs = 200;
// After the stream could not be opened, the next try comes this much later.
constexpr int kRetryMs = 1000;
constexpr int kFeedMs = 20;

AudioSinkOutput* g_output = nullptr;
bool g_quitting = false;

} // namespace

// A speaker's handle: it may outlive the output (the application quitting).
class AudioSinkOutput::Client : public PcmOutput
{
public:
    explicit Client(AudioSinkOutput* output) : m_output(output) {}
    ~Client() override
    {
        if (m_output)
            m_output->release(this);
    }
    void begin(int sampleRate) override
    {
        if (m_output)
            m_output->begin(this, sampleRate);
    }
    void write(const QByteArray& pcm) override
    {
        if (m_output)
            m_output->write(this, pcm);
    }
    void finish() override
    {
        if (m_output)
            m_output->finish(this);
    }
    void stop() override
    {
        if (m_output)
            m_output->stop(this);
    }

private:
    QPointer<AudioSinkOutput> m_output;
};

AudioSinkOutput* AudioSinkOutput::instance()
{
    if (!g_output && !g_quitting && QCoreApplication::instance()) {
        g_output = new AudioSinkOutput;
        // Gone with the event loop, when no speaker's callback is running.
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                         QCoreApplication::instance(), [] {
                             g_quitting = true;
                             delete std::exchange(g_output, nullptr);
                         });
    }
    return g_output;
}

bool AudioSinkOutput::outputAvailable()
{
    return !QMediaDevices::audioOutputs().isEmpty();
}

AudioSinkOutput::AudioSinkOutput(QObject* parent) : QObject(parent)
{
    m_feeder.setInterval(kFeedMs);
    connect(&m_feeder, &QTimer::timeout, this, &AudioSinkOutput::feed);
}

AudioSinkOutput::~AudioSinkOutput()
{
    m_feeder.stop();
    m_pending.clear();
    if (m_sink)
        m_sink->stop();
}

std::unique_ptr<PcmOutput> AudioSinkOutput::client()
{
    return std::make_unique<Client>(this);
}

bool AudioSinkOutput::isOpen() const
{
    if (!m_sink || !m_device)
        return false;
    const QAudio::State s = m_sink->state();
    return s == QAudio::ActiveState || s == QAudio::IdleState;
}

bool AudioSinkOutput::open(int sampleRate)
{
    if (isOpen())
        return true;
    if (m_lastOpen.isValid() && m_lastOpen.elapsed() < kRetryMs)
        return false;
    m_lastOpen.start();
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return false;
    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format))
        return false;
    if (!m_sink || m_sinkDevice.id() != device.id()) {
        // Only when another output became the default: the old sink is left to
        // the event loop, never destroyed inside a speaker's call.
        if (m_sink) {
            m_sink->stop();
            m_sink->deleteLater();
        }
        m_sink = new QAudioSink(device, format, this);
        m_sink->setBufferSize(qsizetype(sampleRate) * 2 * kBufferMs / 1000);
        m_sinkDevice = device;
    }
    // A stream of its own: it stays open from text to text.
    m_device = m_sink->start();
    return isOpen();
}

void AudioSinkOutput::begin(const Client* c, int sampleRate)
{
    if (sampleRate <= 0 || (m_rate != 0 && sampleRate != m_rate))
        return; // one format for the whole run (the voice's)
    m_rate = sampleRate;
    m_tailBytes = qsizetype(sampleRate) * 2 * kBufferMs / 1000;
    if (m_owner != c) {
        // Another speaker's sound is cut by this one.
        m_pending.clear();
        m_owner = c;
    }
    open(sampleRate);
}

void AudioSinkOutput::write(const Client* c, const QByteArray& pcm)
{
    if (c != m_owner || pcm.isEmpty())
        return;
    if (!open(m_rate))
        return;
    m_pending += pcm;
    feed();
}

void AudioSinkOutput::finish(const Client* c)
{
    if (c != m_owner || !isOpen())
        return;
    // Silence behind the last words: a stream that ran dry starts playing
    // again only when this much is waiting.
    m_pending += QByteArray(m_tailBytes, '\0');
    feed();
}

void AudioSinkOutput::stop(const Client* c)
{
    if (c != m_owner)
        return;
    m_pending.clear();
    m_feeder.stop();
}

void AudioSinkOutput::release(const Client* c)
{
    stop(c);
    if (m_owner == c)
        m_owner = nullptr;
}

void AudioSinkOutput::feed()
{
    if (!isOpen()) {
        // The sound server went away: this sound is lost, the next text
        // opens the stream again.
        m_pending.clear();
        m_feeder.stop();
        return;
    }
    qsizetype free = m_sink->bytesFree() & ~qsizetype(1);
    while (free > 0 && !m_pending.isEmpty()) {
        const qint64 n = m_device->write(m_pending.constData(), qMin(free, m_pending.size()));
        if (n <= 0)
            break;
        m_pending.remove(0, n);
        free -= n;
    }
    if (m_pending.isEmpty())
        m_feeder.stop();
    else if (!m_feeder.isActive())
        m_feeder.start();
}
