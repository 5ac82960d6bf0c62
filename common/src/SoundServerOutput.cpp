// SPDX-License-Identifier: GPL-3.0-or-later
#include "SoundServerOutput.h"

#include <QCoreApplication>
#include <QPointer>

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/mainloop-api.h>
#include <pulse/operation.h>
#include <pulse/rtclock.h>
#include <pulse/sample.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>
#include <pulse/timeval.h>

#include <utility>

namespace {

// What the server asks to hold (which keeps the sound device's own latency
// low), and the silence after each sound.
constexpr int kBufferMs = 200;
// What it is given ahead of what is heard: a sound of a few seconds whole.
constexpr int kAheadMs = 10000;
// A sound starts once it is all with the server, or this much of it.
constexpr int kStartMs = 2500;
// A longer sound is topped up this often; a stream that has started is
// asked this often whether the server plays it yet.
constexpr int kRefillMs = 100;
// The server is looked for at most this often.
constexpr int kRetryMs = 1000;
// A sound begun while connecting (or while a stream opens) is kept if it
// begins this soon after the attempt began (and then kept whole); a server
// slower than that to answer gets only the sounds begun before.
constexpr int kConnectWaitMs = 1000;
// What waited longer than this for the server (one that hangs, or did) is
// dropped when it answers, not heard late.
constexpr int kStaleMs = 3000;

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

// A user's handle on one lane: it may outlive the output (the application
// quitting).
class SoundServerOutput::Client : public PcmOutput
{
public:
    Client(SoundServerOutput* output, Lane lane) : m_output(output), m_lane(lane) {}
    ~Client() override
    {
        if (m_output)
            m_output->release(this);
    }
    Lane lane() const { return m_lane; }
    void begin(int sampleRate, int channels) override
    {
        if (m_output)
            m_output->begin(this, sampleRate, channels);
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
    int delayMs() const override { return m_output ? m_output->delayMs(this) : -1; }

private:
    QPointer<SoundServerOutput> m_output;
    Lane m_lane;
};

SoundServerOutput* SoundServerOutput::instance()
{
    if (!g_output && !g_quitting && QCoreApplication::instance()) {
        g_output = new SoundServerOutput;
        // Gone with the event loop, when no user's callback is running.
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
    for (Stream& s : m_lanes)
        s.output = this;
    lane(Lane::Voice).name = "Voce";
    lane(Lane::Sounds).name = "Suoni";
    lane(Lane::Sounds).cutsOnBegin = true;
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
        dropPending();
        dropConnection();
    }
    pa_threaded_mainloop_stop(m_loop);
    pa_threaded_mainloop_free(m_loop);
}

std::unique_ptr<PcmOutput> SoundServerOutput::client(Lane lane)
{
    return std::make_unique<Client>(this, lane);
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
    return hasStream(Lane::Voice) || hasStream(Lane::Sounds);
}

bool SoundServerOutput::hasStream(Lane l) const
{
    if (!m_loop)
        return false;
    LoopLock lock(m_loop);
    const Stream& s = lane(l);
    return s.stream && !ended(pa_stream_get_state(s.stream));
}

int SoundServerOutput::delayMs(const Client* c) const
{
    if (!m_loop)
        return -1;
    LoopLock lock(m_loop);
    const Stream& s = lane(c->lane());
    if (c != s.owner || s.rate <= 0 || m_contextDead)
        return -1;
    // What the server holds (as it last told, or all that it was given
    // before it tells, and a fifth of a second more for the device), what
    // waits here for it, less the silence put after the owner's last sound.
    qint64 usec = -1;
    if (s.stream && s.ready) {
        usec = untilHeardUsec(s);
        if (usec < 0)
            usec = (s.written * 1000 / (qint64(s.rate) * s.frameBytes) + kBufferMs) * 1000;
    } else if (!s.pending.isEmpty() && (s.stream ? s.asked : m_lastAttempt).elapsed() <= kConnectWaitMs) {
        // Kept for a stream or a connection on its way: nothing heard yet.
        // A server slower than that to answer tells nothing (it hangs, and
        // what waits for it may never be heard).
        usec = kBufferMs * 1000;
    }
    if (usec < 0)
        return -1; // nothing of it will be heard
    const qint64 bytesPerSecond = qint64(s.rate) * s.frameBytes;
    const qint64 bytes = s.pending.size() - s.trailingTail;
    return int(qMax<qint64>(0, usec / 1000 + bytes * 1000 / bytesPerSecond));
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
    return bytesPlayed(Lane::Voice) + bytesPlayed(Lane::Sounds);
}

qint64 SoundServerOutput::bytesPlayed(Lane l) const
{
    if (!m_loop)
        return 0;
    LoopLock lock(m_loop);
    return lane(l).totalWritten;
}

void SoundServerOutput::begin(const Client* c, int sampleRate, int channels)
{
    if (!m_loop || sampleRate <= 0 || sampleRate > int(PA_RATE_MAX) || channels < 1 || channels > 2)
        return;
    LoopLock lock(m_loop);
    Stream& s = lane(c->lane());
    if (s.owner != c) {
        // Another user's sound on this lane is cut by this one.
        s.pending.clear();
        s.owner = c;
    }
    if (s.cutsOnBegin || sampleRate != s.rate || channels != s.channels) {
        // A new sound replaces the one playing at once; a stream of another
        // format is closed for one of this format.
        s.pending.clear();
        dropStream(s);
    }
    s.rate = sampleRate;
    s.channels = channels;
    s.frameBytes = qsizetype(channels) * 2;
    s.tailBytes = qsizetype(sampleRate) * kBufferMs / 1000 * s.frameBytes;
    s.trailingTail = 0;
    s.soundOpen = true;
    wantSound(s);
}

void SoundServerOutput::write(const Client* c, const QByteArray& pcm)
{
    if (!m_loop || pcm.isEmpty())
        return;
    LoopLock lock(m_loop);
    Stream& s = lane(c->lane());
    if (c != s.owner || s.rate <= 0)
        return;
    s.trailingTail = 0;
    // A text queued behind the last one goes on without a new begin().
    s.soundOpen = true;
    wantSound(s);
    if (!m_context || m_contextDead || (m_contextReady && !s.stream))
        return; // no server, or no stream on it: this sound is lost
    // What follows a sound kept for the server is kept with it: it is heard
    // whole, or dropped whole when it waited too long (never with a hole).
    if (s.pending.isEmpty()) {
        if (!m_contextReady && m_lastAttempt.elapsed() > kConnectWaitMs)
            return;
        if (s.stream && !s.ready && s.asked.elapsed() > kConnectWaitMs)
            return; // the server does not answer
    }
    s.pending += pcm;
    feed(s);
}

void SoundServerOutput::finish(const Client* c)
{
    if (!m_loop)
        return;
    LoopLock lock(m_loop);
    Stream& s = lane(c->lane());
    if (c != s.owner)
        return;
    s.soundOpen = false;
    // Silence behind the last sound: a stream that ran dry starts playing
    // again only when this much is waiting.
    if (!m_contextDead
        && (s.stream || !s.pending.isEmpty()
            || (m_context && !m_contextReady && m_lastAttempt.elapsed() <= kConnectWaitMs))) {
        s.pending += QByteArray(s.tailBytes, '\0');
        s.trailingTail = s.tailBytes;
    }
    feed(s);
    closeWhenPlayed(s);
}

void SoundServerOutput::stop(const Client* c)
{
    if (!m_loop)
        return;
    LoopLock lock(m_loop);
    Stream& s = lane(c->lane());
    if (c != s.owner)
        return;
    s.pending.clear();
    s.soundOpen = false;
    s.trailingTail = 0;
    // The server may hold seconds of it: the stream goes, and what it holds
    // with it.
    dropStream(s);
}

void SoundServerOutput::release(const Client* c)
{
    stop(c);
    if (!m_loop)
        return;
    LoopLock lock(m_loop);
    Stream& s = lane(c->lane());
    if (s.owner == c)
        s.owner = nullptr;
}

void SoundServerOutput::wantSound(Stream& s)
{
    if (m_contextDead)
        dropConnection();
    if (s.stream && ended(pa_stream_get_state(s.stream)))
        dropStream(s);
    if (!m_context)
        connectToServer();
    else if (m_contextReady && !s.stream)
        openStream(s);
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
    // The socket is opened and the server's name looked up on the loop's
    // thread, never on the caller's (a window's).
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(m_loop);
    m_connectDue = api->defer_new(api, &SoundServerOutput::onConnectDue, this);
}

void SoundServerOutput::onConnectDue(pa_mainloop_api* api, pa_defer_event* e, void* self)
{
    auto* out = static_cast<SoundServerOutput*>(self);
    api->defer_free(e);
    out->m_connectDue = nullptr;
    if (!out->m_context || pa_context_get_state(out->m_context) != PA_CONTEXT_UNCONNECTED)
        return;
    // Never starts a server of its own; the answer comes on this thread.
    if (pa_context_connect(out->m_context, out->m_server.isEmpty() ? nullptr : out->m_server.constData(),
                           PA_CONTEXT_NOAUTOSPAWN, nullptr)
        < 0) {
        out->dropPending();
        out->dropConnection();
    }
}

void SoundServerOutput::openStream(Stream& s)
{
    if (s.stream || !m_contextReady || s.rate <= 0)
        return;
    if (s.refused.isValid() && s.refused.elapsed() < kRetryMs)
        return;
    pa_sample_spec formato;
    formato.format = PA_SAMPLE_S16LE;
    formato.rate = uint32_t(s.rate);
    formato.channels = uint8_t(s.channels);
    s.stream = pa_stream_new(m_context, s.name, &formato, nullptr);
    if (!s.stream) {
        s.refused.start();
        return;
    }
    s.asked.start();
    s.written = 0;
    s.paused = true;
    s.sounding = false;
    s.drainAsked = false;
    pa_stream_set_state_callback(s.stream, &SoundServerOutput::onStreamState, &s);
    pa_stream_set_write_callback(s.stream, &SoundServerOutput::onWritable, &s);
    pa_stream_set_latency_update_callback(s.stream, &SoundServerOutput::onTiming, &s);
    pa_buffer_attr attr;
    attr.maxlength = uint32_t(-1);
    attr.tlength = uint32_t(s.tailBytes);
    attr.prebuf = uint32_t(-1);
    attr.minreq = uint32_t(-1);
    attr.fragsize = uint32_t(-1);
    // The timing lets delayMs() and the top-ups know what is heard without
    // asking the server each time.
    const auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_INTERPOLATE_TIMING
                                         | PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_START_CORKED);
    if (pa_stream_connect_playback(s.stream, nullptr, &attr, flags, nullptr, nullptr) < 0) {
        s.refused.start();
        dropStream(s);
    }
}

void SoundServerOutput::dropStream(Stream& s)
{
    stopRefill(s);
    if (!s.stream)
        return;
    pa_stream_set_write_callback(s.stream, nullptr, nullptr);
    pa_stream_set_latency_update_callback(s.stream, nullptr, nullptr);
    if (pa_stream_get_state(s.stream) == PA_STREAM_CREATING) {
        // The server has not answered yet: a stream let go now would stay
        // open on the server, unknown to us.  It is closed once it answers
        // (or let go with the connection), and keeps our reference until then.
        pa_stream_set_state_callback(s.stream, &SoundServerOutput::onRetiredState, s.output);
    } else {
        pa_stream_set_state_callback(s.stream, nullptr, nullptr);
        if (!ended(pa_stream_get_state(s.stream)))
            pa_stream_disconnect(s.stream);
        pa_stream_unref(s.stream);
    }
    s.stream = nullptr;
    s.ready = false;
    s.drainAsked = false;
    s.written = 0;
}

void SoundServerOutput::dropConnection()
{
    if (m_connectDue) {
        pa_mainloop_api* api = pa_threaded_mainloop_get_api(m_loop);
        api->defer_free(std::exchange(m_connectDue, nullptr));
    }
    for (Stream& s : m_lanes)
        dropStream(s);
    // Streams let go while the server had not answered are ended with it
    // (their callbacks see that the connection is no longer ours).
    if (pa_context* c = std::exchange(m_context, nullptr)) {
        pa_context_set_state_callback(c, nullptr, nullptr);
        pa_context_disconnect(c);
        pa_context_unref(c);
    }
    m_contextReady = false;
    m_contextDead = false;
}

void SoundServerOutput::connectionLost()
{
    // What waits is lost, and the connection is let go outside the
    // library's own call.
    m_contextReady = false;
    m_contextDead = true;
    for (Stream& s : m_lanes)
        s.ready = false;
    dropPending();
    QMetaObject::invokeMethod(this, [this] {
        LoopLock lock(m_loop);
        if (m_contextDead)
            dropConnection();
    }, Qt::QueuedConnection);
}

void SoundServerOutput::checkTimeout()
{
    // The server left a request unanswered for as long as the library waits
    // for it: it hangs, and may carry the request out once it goes on (open
    // a stream that we let go as failed, and keep it open).  Only closing
    // the connection ends everything of ours there.
    if (m_context && m_contextReady && pa_context_errno(m_context) == PA_ERR_TIMEOUT)
        connectionLost();
}

void SoundServerOutput::dropPending()
{
    for (Stream& s : m_lanes)
        s.pending.clear();
}

void SoundServerOutput::feed(Stream& s)
{
    if (!s.ready)
        return;
    // Each piece given to a stream that has started but is not played yet
    // makes the server go back over what it had sent to the sound device
    // (which costs a recording of it, the monitor, a little of the sound).
    // The stream starts paused, is given its sound whole (or kStartMs of it),
    // started, and given the rest once the server plays it.
    const bool waitForServer = !s.paused && !s.sounding;
    if (!s.pending.isEmpty() && !waitForServer) {
        const size_t writable = pa_stream_writable_size(s.stream);
        if (writable == size_t(-1))
            return;
        // Everything there is, up to kAheadMs ahead of what is heard (the
        // server takes more than it asked for): a program held off the
        // processor then leaves no gap.  What it asked for is always given.
        const qint64 ahead = qint64(s.rate) * kAheadMs / 1000 * s.frameBytes;
        const qint64 room = qMax(qint64(writable), ahead - heldByServer(s));
        qsizetype n = qsizetype(qMin(room, qint64(s.pending.size())));
        n -= n % s.frameBytes;
        if (n > 0) {
            if (pa_stream_write(s.stream, s.pending.constData(), size_t(n), nullptr, 0, PA_SEEK_RELATIVE) < 0)
                return;
            s.pending.remove(0, n);
            s.written += n;
            s.totalWritten += n;
        }
    }
    if (s.paused && s.written > 0
        && (!s.soundOpen || s.written >= qint64(s.rate) * kStartMs / 1000 * s.frameBytes)) {
        if (pa_operation* op = pa_stream_cork(s.stream, 0, nullptr, nullptr)) {
            pa_operation_unref(op);
            s.paused = false;
        }
    }
    if (s.pending.isEmpty())
        closeWhenPlayed(s);
    if (s.pending.isEmpty() && !(s.stream && !s.paused && !s.sounding && s.written > 0))
        stopRefill(s);
    else if (!s.refill && m_context)
        s.refill = pa_context_rttime_new(m_context, pa_rtclock_now() + kRefillMs * PA_USEC_PER_MSEC,
                                         &SoundServerOutput::onRefill, &s);
}

qint64 SoundServerOutput::heldByServer(const Stream& s) const
{
    const qint64 usec = untilHeardUsec(s);
    if (usec < 0)
        return s.written; // not told yet: as if nothing had been heard
    return qint64(pa_usec_to_bytes(pa_usec_t(usec), pa_stream_get_sample_spec(s.stream)));
}

qint64 SoundServerOutput::untilHeardUsec(const Stream& s)
{
    // From the server's last report on the stream: what it held then, and
    // what the sound device held before it (which may be long: a device
    // that was idle can have taken seconds of silence ahead), less the time
    // gone by since, unless the stream is paused.  (The library's own
    // reckoning counts no device delay longer than what the stream has
    // played, so it runs ahead of a stream that starts behind such a delay.)
    const pa_timing_info* t = pa_stream_get_timing_info(s.stream);
    if (!t || t->write_index_corrupt || t->read_index_corrupt)
        return -1;
    qint64 usec = qint64(pa_bytes_to_usec(uint64_t(qMax<int64_t>(0, t->write_index - t->read_index)),
                                          pa_stream_get_sample_spec(s.stream)))
        + qint64(t->sink_usec) - qint64(t->transport_usec);
    if (!s.paused)
        usec -= qint64(pa_timeval_age(&t->timestamp));
    return qMax<qint64>(0, usec);
}

void SoundServerOutput::stopRefill(Stream& s)
{
    if (!s.refill)
        return;
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(m_loop);
    api->time_free(s.refill);
    s.refill = nullptr;
}

void SoundServerOutput::closeWhenPlayed(Stream& s)
{
    // The server answers the drain once it has played everything given to
    // the stream; the stream is closed then if nothing came meanwhile.  It
    // is asked once the server has begun to play the stream: asked before,
    // it too would make the server go back over what it had sent.
    if (!s.ready || s.soundOpen || !s.pending.isEmpty() || s.drainAsked)
        return;
    if (s.written == 0) {
        dropStream(s); // nothing to play (all of it waited too long)
        return;
    }
    if (!s.sounding)
        return; // asked when its timing tells (onTiming)
    pa_operation* op = pa_stream_drain(s.stream, &SoundServerOutput::onDrained, &s);
    if (!op)
        return;
    pa_operation_unref(op);
    s.drainAsked = true;
    s.drainMark = s.written;
}

void SoundServerOutput::onContextState(pa_context* c, void* self)
{
    auto* out = static_cast<SoundServerOutput*>(self);
    if (c != out->m_context)
        return;
    switch (pa_context_get_state(c)) {
    case PA_CONTEXT_READY:
        out->m_contextReady = true;
        // A server that took this long to answer hangs, or did: what waited
        // for it belongs to a moment gone by.
        if (out->m_lastAttempt.elapsed() > kStaleMs)
            out->dropPending();
        for (Stream& s : out->m_lanes)
            if (s.soundOpen || !s.pending.isEmpty())
                out->openStream(s);
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        // The server went away (or never answered).
        out->connectionLost();
        break;
    default:
        break;
    }
}

void SoundServerOutput::onStreamState(pa_stream* p, void* lane)
{
    auto& s = *static_cast<Stream*>(lane);
    SoundServerOutput* out = s.output;
    if (p != s.stream)
        return;
    const pa_stream_state_t state = pa_stream_get_state(p);
    if (state == PA_STREAM_READY) {
        s.ready = true;
        // A stream that took this long to open: the server hangs, or did.
        if (s.asked.elapsed() > kStaleMs)
            s.pending.clear();
        out->feed(s);
        out->closeWhenPlayed(s);
    } else if (ended(state)) {
        if (state == PA_STREAM_FAILED)
            out->checkTimeout();
        if (!s.ready && out->m_contextReady)
            s.refused.start(); // the server would not open it
        s.ready = false;
        s.pending.clear();
        Stream* ps = &s;
        QMetaObject::invokeMethod(out, [out, ps] {
            LoopLock lock(out->m_loop);
            if (ps->stream && ended(pa_stream_get_state(ps->stream)))
                out->dropStream(*ps);
        }, Qt::QueuedConnection);
    }
}

void SoundServerOutput::onRetiredState(pa_stream* p, void* self)
{
    auto* out = static_cast<SoundServerOutput*>(self);
    const pa_stream_state_t state = pa_stream_get_state(p);
    if (state == PA_STREAM_CREATING || state == PA_STREAM_UNCONNECTED)
        return;
    pa_stream_set_state_callback(p, nullptr, nullptr);
    if (state == PA_STREAM_READY)
        pa_stream_disconnect(p);
    else if (state == PA_STREAM_FAILED && pa_stream_get_context(p) == out->m_context)
        out->checkTimeout();
    pa_stream_unref(p);
}

void SoundServerOutput::onWritable(pa_stream* p, size_t /*bytes*/, void* lane)
{
    auto& s = *static_cast<Stream*>(lane);
    if (p != s.stream)
        return;
    // Asked for more after it was given more than it asked for: it plays.
    if (s.written > 0 && !s.paused)
        s.sounding = true;
    s.output->feed(s);
}

void SoundServerOutput::onTiming(pa_stream* p, void* lane)
{
    auto& s = *static_cast<Stream*>(lane);
    if (p != s.stream || s.sounding)
        return;
    const pa_timing_info* t = pa_stream_get_timing_info(p);
    if (t && !t->read_index_corrupt && t->read_index > 0) {
        s.sounding = true;
        s.output->feed(s);
    }
}

void SoundServerOutput::onDrained(pa_stream* p, int success, void* lane)
{
    auto& s = *static_cast<Stream*>(lane);
    if (p != s.stream)
        return;
    s.drainAsked = false;
    if (!success)
        s.output->checkTimeout();
    if (s.soundOpen || !s.pending.isEmpty())
        return; // the next sound's end asks again
    if (!success || s.drainMark == s.written)
        s.output->dropStream(s);
    else
        s.output->closeWhenPlayed(s); // more was given meanwhile
}

void SoundServerOutput::onRefill(pa_mainloop_api* api, pa_time_event* e, const timeval* /*tv*/, void* lane)
{
    auto& s = *static_cast<Stream*>(lane);
    if (e != s.refill)
        return;
    api->time_free(e);
    s.refill = nullptr;
    if (s.stream && s.ready && !s.paused && !s.sounding) {
        // Started: its timing tells when the server plays it (onTiming).
        if (pa_operation* op = pa_stream_update_timing_info(s.stream, nullptr, nullptr))
            pa_operation_unref(op);
    }
    s.output->feed(s);
}
