// SPDX-License-Identifier: GPL-3.0-or-later
#include "SoundServerOutput.h"

#include <QCoreApplication>
#include <QPointer>

#include <pulse/context.h>
#include <pulse/operation.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>

#include <utility>

namespace {

// What the server holds ahead, and the silence after each text.
constexpr int kBufferMs = 200;
// The server is looked for at most this often.
constexpr int kRetryMs = 1000;
// Sound written while connecting is kept this long after the attempt began;
// a server slower than that to answer gets only what came before.
constexpr int kConnectWaitMs = 1000;

SoundServerOutput* g_output = nullptr;
bool g_quitting = false;

// The loop's lock for one call from the window's thread.
class LoopLock
{
public:
    explicit LoopLock(pa_threaded_mainloop* loop) : m_loop(loop) { pa_threaded_mainloop_lock(m_loop); }
    ~LoopLock() { pa_threaded_mainloop_unlock(m_loop); }
    LoopLock(const LoopLock&) = delete;
    LoopLock& operator=(const LoopLock&) = delete;

private:
    pa_threaded_mainloop* m_loop;
};

bool ended(pa_stream_state_t s)
{
    return s == PA_STREAM_FAILED || s == PA_STREAM_TERMINATED;
}

} // namespace

// A speaker's handle: it may outlive the output (the application quitting).
class SoundServerOutput::Client : public PcmOutput
{
public:
    explicit Client(SoundServerOutput* output) : m_output(output) {}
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
    QPointer<SoundServerOutput> m_output;
};

SoundServerOutput* SoundServerOutput::instance()
{
    if (!g_output && !g_quitting && QCoreApplication::instance()) {
        g_output = new SoundServerOutput;
        // Gone with the event loop, when no speaker's callback is running.
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                         QCoreApplication::instance(), [] {
                             g_quitting = true;
                             delete std::exchange(g_output, nullptr);
                         });
    }
    return g_output;
}

SoundServerOutput::SoundServerOutput(const QString& server, QObject* parent)
    : QObject(parent), m_server(server.toUtf8())
{
    m_loop = pa_threaded_mainloop_new();
    if (m_loop && pa_threaded_mainloop_start(m_loop) < 0) {
        pa_threaded_mainloop_free(m_loop);
        m_loop = nullptr;
    }
}

SoundServerOutput::~SoundServerOutput()
{
    if (!m_loop)
        return;
    {
        LoopLock lock(m_loop);
        m_pending.clear();
        dropConnection();
    }
    pa_threaded_mainloop_stop(m_loop);
    pa_threaded_mainloop_free(m_loop);
}

std::unique_ptr<PcmOutput> SoundServerOutput::client()
{
    return std::make_unique<Client>(this);
}

bool SoundServerOutput::isConnected() const
{
    if (!m_loop)
        return false;
    LoopLock lock(m_loop);
    return m_contextReady;
}

bool SoundServerOutput::hasStream() const
{
    if (!m_loop)
        return false;
    LoopLock lock(m_loop);
    return m_stream && !ended(pa_stream_get_state(m_stream));
}

int SoundServerOutput::connectionAttempts() const
{
    if (!m_loop)
        return 0;
    LoopLock lock(m_loop);
    return m_attempts;
}

qint64 SoundServerOutput::bytesPlayed() const
{
    if (!m_loop)
        return 0;
    LoopLock lock(m_loop);
    return m_totalWritten;
}

void SoundServerOutput::begin(const Client* c, int sampleRate)
{
    if (!m_loop || sampleRate <= 0 || (m_rate != 0 && sampleRate != m_rate))
        return; // one format for the whole run (the voice's)
    LoopLock lock(m_loop);
    m_rate = sampleRate;
    m_tailBytes = qsizetype(sampleRate) * 2 * kBufferMs / 1000;
    if (m_owner != c) {
        // Another speaker's sound is cut by this one.
        m_pending.clear();
        m_owner = c;
    }
    m_textOpen = true;
    wantSound();
}

void SoundServerOutput::write(const Client* c, const QByteArray& pcm)
{
    if (!m_loop || c != m_owner || pcm.isEmpty() || m_rate <= 0)
        return;
    LoopLock lock(m_loop);
    // A text queued behind the last one goes on without a new begin().
    m_textOpen = true;
    wantSound();
    if (!m_context || m_contextDead || (m_contextReady && !m_stream))
        return; // no server, or no stream on it: this sound is lost
    if (!m_contextReady && m_lastAttempt.elapsed() > kConnectWaitMs)
        return;
    m_pending += pcm;
    feed();
}

void SoundServerOutput::finish(const Client* c)
{
    if (!m_loop || c != m_owner)
        return;
    LoopLock lock(m_loop);
    m_textOpen = false;
    // Silence behind the last words: a stream that ran dry starts playing
    // again only when this much is waiting.
    if ((m_stream && !m_contextDead)
        || (m_context && !m_contextDead && !m_contextReady && m_lastAttempt.elapsed() <= kConnectWaitMs))
        m_pending += QByteArray(m_tailBytes, '\0');
    feed();
    closeWhenPlayed();
}

void SoundServerOutput::stop(const Client* c)
{
    if (!m_loop || c != m_owner)
        return;
    LoopLock lock(m_loop);
    m_pending.clear();
    m_textOpen = false;
    closeWhenPlayed();
}

void SoundServerOutput::release(const Client* c)
{
    stop(c);
    if (m_owner == c)
        m_owner = nullptr;
}

void SoundServerOutput::wantSound()
{
    if (m_contextDead)
        dropConnection();
    if (m_stream && ended(pa_stream_get_state(m_stream)))
        dropStream();
    if (!m_context)
        connectToServer();
    else if (m_contextReady && !m_stream)
        openStream();
}

void SoundServerOutput::connectToServer()
{
    if (m_lastAttempt.isValid() && m_lastAttempt.elapsed() < kRetryMs)
        return;
    m_lastAttempt.start();
    ++m_attempts;
    QByteArray name = QCoreApplication::applicationName().toUtf8();
    if (name.isEmpty())
        name = "Lurena";
    m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop), name.constData());
    if (!m_context)
        return;
    pa_context_set_state_callback(m_context, &SoundServerOutput::onContextState, this);
    // Never starts a server of its own; the answer comes on the loop's thread.
    if (pa_context_connect(m_context, m_server.isEmpty() ? nullptr : m_server.constData(), PA_CONTEXT_NOAUTOSPAWN,
                           nullptr)
        < 0) {
        m_pending.clear();
        dropConnection();
    }
}

void SoundServerOutput::openStream()
{
    if (m_stream || !m_contextReady || m_rate <= 0)
        return;
    if (m_streamRefused.isValid() && m_streamRefused.elapsed() < kRetryMs)
        return;
    pa_sample_spec formato;
    formato.format = PA_SAMPLE_S16LE;
    formato.rate = uint32_t(m_rate);
    formato.channels = 1;
    m_stream = pa_stream_new(m_context, "Voce", &formato, nullptr);
    if (!m_stream) {
        m_streamRefused.start();
        return;
    }
    m_streamWritten = 0;
    m_drainAsked = false;
    pa_stream_set_state_callback(m_stream, &SoundServerOutput::onStreamState, this);
    pa_stream_set_write_callback(m_stream, &SoundServerOutput::onWritable, this);
    pa_buffer_attr attr;
    attr.maxlength = uint32_t(-1);
    attr.tlength = uint32_t(m_tailBytes);
    attr.prebuf = uint32_t(-1);
    attr.minreq = uint32_t(-1);
    attr.fragsize = uint32_t(-1);
    if (pa_stream_connect_playback(m_stream, nullptr, &attr, PA_STREAM_ADJUST_LATENCY, nullptr, nullptr) < 0) {
        m_streamRefused.start();
        dropStream();
    }
}

void SoundServerOutput::dropStream()
{
    if (!m_stream)
        return;
    pa_stream_set_state_callback(m_stream, nullptr, nullptr);
    pa_stream_set_write_callback(m_stream, nullptr, nullptr);
    if (!ended(pa_stream_get_state(m_stream)))
        pa_stream_disconnect(m_stream);
    pa_stream_unref(m_stream);
    m_stream = nullptr;
    m_streamReady = false;
    m_drainAsked = false;
    m_streamWritten = 0;
}

void SoundServerOutput::dropConnection()
{
    dropStream();
    if (m_context) {
        pa_context_set_state_callback(m_context, nullptr, nullptr);
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
        m_context = nullptr;
    }
    m_contextReady = false;
    m_contextDead = false;
}

void SoundServerOutput::feed()
{
    if (!m_streamReady || m_pending.isEmpty())
        return;
    const size_t writable = pa_stream_writable_size(m_stream);
    if (writable == size_t(-1))
        return;
    const qsizetype n = qMin(qsizetype(writable), m_pending.size()) & ~qsizetype(1);
    if (n <= 0)
        return;
    if (pa_stream_write(m_stream, m_pending.constData(), size_t(n), nullptr, 0, PA_SEEK_RELATIVE) < 0)
        return;
    m_pending.remove(0, n);
    m_streamWritten += n;
    m_totalWritten += n;
    if (m_pending.isEmpty())
        closeWhenPlayed();
}

void SoundServerOutput::closeWhenPlayed()
{
    // The server answers the drain once it has played everything given to
    // the stream; the stream is closed then if nothing came meanwhile.
    if (!m_streamReady || m_textOpen || !m_pending.isEmpty() || m_drainAsked)
        return;
    pa_operation* op = pa_stream_drain(m_stream, &SoundServerOutput::onDrained, this);
    if (!op)
        return;
    pa_operation_unref(op);
    m_drainAsked = true;
    m_drainMark = m_streamWritten;
}

void SoundServerOutput::onContextState(pa_context* c, void* self)
{
    auto* out = static_cast<SoundServerOutput*>(self);
    if (c != out->m_context)
        return;
    switch (pa_context_get_state(c)) {
    case PA_CONTEXT_READY:
        out->m_contextReady = true;
        if (out->m_textOpen || !out->m_pending.isEmpty())
            out->openStream();
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        // The server went away (or never answered): what waits is lost, and
        // the connection is let go outside the library's own call.
        out->m_contextReady = false;
        out->m_streamReady = false;
        out->m_contextDead = true;
        out->m_pending.clear();
        QMetaObject::invokeMethod(out, [out] {
            LoopLock lock(out->m_loop);
            if (out->m_contextDead)
                out->dropConnection();
        }, Qt::QueuedConnection);
        break;
    default:
        break;
    }
}

void SoundServerOutput::onStreamState(pa_stream* s, void* self)
{
    auto* out = static_cast<SoundServerOutput*>(self);
    if (s != out->m_stream)
        return;
    const pa_stream_state_t state = pa_stream_get_state(s);
    if (state == PA_STREAM_READY) {
        out->m_streamReady = true;
        out->feed();
        out->closeWhenPlayed();
    } else if (ended(state)) {
        if (!out->m_streamReady && out->m_contextReady)
            out->m_streamRefused.start(); // the server would not open it
        out->m_streamReady = false;
        out->m_pending.clear();
        QMetaObject::invokeMethod(out, [out] {
            LoopLock lock(out->m_loop);
            if (out->m_stream && ended(pa_stream_get_state(out->m_stream)))
                out->dropStream();
        }, Qt::QueuedConnection);
    }
}

void SoundServerOutput::onWritable(pa_stream* s, size_t /*bytes*/, void* self)
{
    auto* out = static_cast<SoundServerOutput*>(self);
    if (s == out->m_stream)
        out->feed();
}

void SoundServerOutput::onDrained(pa_stream* s, int success, void* self)
{
    auto* out = static_cast<SoundServerOutput*>(self);
    if (s != out->m_stream)
        return;
    out->m_drainAsked = false;
    if (out->m_textOpen || !out->m_pending.isEmpty())
        return; // the next text's end asks again
    if (!success || out->m_drainMark == out->m_streamWritten)
        out->dropStream();
    else
        out->closeWhenPlayed(); // more was given meanwhile
}
