// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PcmOutput.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <array>
#include <memory>

struct pa_context;
struct pa_defer_event;
struct pa_mainloop_api;
struct pa_stream;
struct pa_time_event;
struct timeval;
struct pa_threaded_mainloop;

// The program's one way to the loudspeakers, for the voice and for the short
// sounds alike: a connection of its own to the PulseAudio sound server
// (libpulse, on a threaded main loop), and on it one playback stream per lane
// while that lane has something to play.
//
// There are two lanes, each with a stream of its own, so that the server
// mixes them: the voice and the sounds (the answer sounds) play together, and
// neither cuts the other.  Every user plays through a client() of its own on
// one lane.  On a lane, the client that began last owns the sound: what it
// writes is played, another client's sound is dropped when a new owner
// begins (so two windows never talk over each other), and a client's stop()
// or end cuts only its own sound.  On the sounds' lane every begin() cuts the
// sound still playing at once: a new sound replaces the old one.
//
// The server is looked for only when there is something to play, never more
// than once a second, and never waited for: connecting (the socket, the
// server's name looked up) runs on the loop's own thread while the program
// goes on.  A sound begun in the first second of
// that is kept whole and played from its start once the stream is open; what
// waited longer than three seconds (a server that hangs) is dropped rather
// than heard late, and while the server cannot be reached every sound is
// dropped: the voice's texts go on silently, timed as if heard.  A server
// that goes away (also in the middle of a sound) is noticed at once; it is
// looked for again at the next sound, so a server that comes back, or starts
// after the program, is used from the next sound on however long it was away.
//
// The server is given what there is to play up to ten seconds ahead of what
// is heard: a sound of a few seconds goes to it whole, and so does a text as
// fast as it is synthesised, so a program held off the processor for a while
// (a busy computer) loses nothing of it.  A stream opens paused and starts
// once it holds its sound whole (or two and a half seconds of it); what comes
// later is given once the server plays the stream.  (Each piece given to a
// stream that has started and is not played yet makes the server go back
// over what it had sent to the sound device, which a recording of the device
// pays for with a little of the sound.)  delayMs() tells how long until the
// last sound written is heard, as the server reckons it, which is what keeps
// the character's mouth with its voice.  stop() and a new sound on the
// sounds' lane cut at once what the server holds.
//
// Every stream is ended whatever the server did meanwhile.  One asked for, or
// let go, while the server does not answer is closed once it answers.  A
// server that leaves a request unanswered for as long as the sound library
// waits (half a minute) may still carry it out later, unknown to us: the
// whole connection is let go then, which ends on the server everything of
// ours, and the next sound connects again.
//
// At rest nothing runs: once a lane's sound and its silent tail have been
// played, its stream is closed, and the connection waits without any timer.
// The next sound opens a stream again.  Every sound ends with a fifth of a
// second of silence.
//
// Nothing of it is deleted while the program runs: the program's one goes
// away when the application quits (a client may outlive it).  The window's
// thread only takes the loop's lock, which the loop's thread holds for short
// callbacks only, never while it waits for the server.
class SoundServerOutput : public QObject
{
    Q_OBJECT
public:
    enum class Lane { Voice, Sounds };

    // The program's output (made on first use, for the server the
    // environment names); null once the application is quitting.
    static SoundServerOutput* instance();

    // An output for the server at `server` ("unix:/path/native"), or for the
    // one the environment names when empty.
    explicit SoundServerOutput(const QString& server = {}, QObject* parent = nullptr);
    ~SoundServerOutput() override;

    // A way to the output on one lane; it may outlive the output.
    std::unique_ptr<PcmOutput> client(Lane lane = Lane::Voice);

    // The server answers (the connection is ready).
    bool isConnected() const;
    // A playback stream is open on the server (on any lane, or on this one).
    bool hasStream() const;
    bool hasStream(Lane lane) const;
    // How often the server has been looked for.
    int connectionAttempts() const;
    // Bytes given to the server since this output was made (on every lane,
    // or on this one).
    qint64 bytesPlayed() const;
    qint64 bytesPlayed(Lane lane) const;

private:
    class Client;

    // One lane: its stream and what waits for it.
    struct Stream
    {
        SoundServerOutput* output = nullptr;
        const char* name = "";
        // A new begin() cuts the sound that plays (the short sounds).
        bool cutsOnBegin = false;
        pa_stream* stream = nullptr;
        bool ready = false;
        // A sound is being written: the stream stays open for it.
        bool soundOpen = false;
        bool drainAsked = false;
        // What the open stream had been given when its drain was asked for.
        qint64 drainMark = 0;
        qint64 written = 0;
        qint64 totalWritten = 0;
        // The stream opens paused: it starts once its sound's beginning has
        // all been given.
        bool paused = false;
        // The server has played some of it (its timing tells).
        bool sounding = false;
        int rate = 0;
        int channels = 1;
        qsizetype frameBytes = 2;
        qsizetype tailBytes = 0;
        // When the open stream was asked for.
        QElapsedTimer asked;
        // The last stream the server refused: the next is asked for a second later.
        QElapsedTimer refused;
        const Client* owner = nullptr;
        QByteArray pending;
        // The silence put after the owner's last sound, not yet heard.
        qsizetype trailingTail = 0;
        // Tops the server up while more waits here than it may hold.
        pa_time_event* refill = nullptr;
    };

    Stream& lane(Lane l) { return m_lanes[size_t(l)]; }
    const Stream& lane(Lane l) const { return m_lanes[size_t(l)]; }

    void begin(const Client* c, int sampleRate, int channels);
    void write(const Client* c, const QByteArray& pcm);
    void finish(const Client* c);
    void stop(const Client* c);
    void release(const Client* c);
    int delayMs(const Client* c) const;

    // All below run with the loop's lock held.
    void wantSound(Stream& s);
    void connectToServer();
    void openStream(Stream& s);
    void dropStream(Stream& s);
    void dropConnection();
    void dropPending();
    void feed(Stream& s);
    void closeWhenPlayed(Stream& s);
    qint64 heldByServer(const Stream& s) const;
    static qint64 untilHeardUsec(const Stream& s);
    void stopRefill(Stream& s);
    void connectionLost();
    void checkTimeout();

    static void onConnectDue(pa_mainloop_api* api, pa_defer_event* e, void* self);
    static void onContextState(pa_context* c, void* self);
    static void onStreamState(pa_stream* s, void* lane);
    static void onRetiredState(pa_stream* s, void* self);
    static void onWritable(pa_stream* s, size_t bytes, void* lane);
    static void onTiming(pa_stream* s, void* lane);
    static void onDrained(pa_stream* s, int success, void* lane);
    static void onRefill(pa_mainloop_api* api, pa_time_event* e, const timeval* tv, void* lane);

    QByteArray m_server;
    pa_threaded_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
    // The context is made where the sound is asked for; it connects on the
    // loop's thread, when this comes round.
    pa_defer_event* m_connectDue = nullptr;
    bool m_contextReady = false;
    // The connection failed: it is let go on the window's thread.
    bool m_contextDead = false;
    int m_attempts = 0;
    QElapsedTimer m_lastAttempt;
    std::array<Stream, 2> m_lanes;
};
