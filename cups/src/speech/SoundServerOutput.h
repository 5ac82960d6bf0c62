// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PcmOutput.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <memory>

struct pa_context;
struct pa_stream;
struct pa_threaded_mainloop;

// The program's one way to the loudspeakers for speech: a connection of its
// own to the PulseAudio sound server (libpulse, on a threaded main loop) and
// one playback stream while there is something to play.
//
// Every speaker plays through it with a client() of its own.  The client that
// began last owns the sound: what it writes is played, another client's sound
// is dropped when a new owner begins (so two windows never talk over each
// other), and a client's stop() or end cuts only its own sound.
//
// The server is looked for only when there is something to say, never more
// than once a second, and never waited for: connecting runs on the loop's own
// thread while the speaker goes on.  Sound written meanwhile is kept and
// played from its start once the stream is open; when the server cannot be
// reached it is dropped, and the speaker's texts go on silently, timed as if
// heard.  A server that goes away (also in the middle of a text) is noticed
// at once; it is looked for again at the next text, so a server that comes
// back is used from the next text on however long it was away.
//
// At rest nothing runs: once a text and its silent tail have been played (or
// a stopped text's last fifth of a second), the stream is closed, and the
// connection waits without any timer.  The next text opens a stream again.
// Stopping drops what is waiting here; the fifth of a second that the server
// already holds plays out, and every text ends with that much silence.
//
// Nothing of it is deleted while the program runs: the program's one goes
// away when the application quits (a speaker's handle may outlive it).  The
// window's thread only takes the loop's lock, which the loop's thread holds
// for short callbacks only, never while it waits for the server.
class SoundServerOutput : public QObject
{
    Q_OBJECT
public:
    // The program's output (made on first use, for the server the
    // environment names); null once the application is quitting.
    static SoundServerOutput* instance();

    // An output for the server at `server` ("unix:/path/native"), or for the
    // one the environment names when empty.
    explicit SoundServerOutput(const QString& server = {}, QObject* parent = nullptr);
    ~SoundServerOutput() override;

    // A speaker's way to the output; it may outlive the output.
    std::unique_ptr<PcmOutput> client();

    // The server answers (the connection is ready).
    bool isConnected() const;
    // A playback stream is open on the server.
    bool hasStream() const;
    // How often the server has been looked for.
    int connectionAttempts() const;
    // Bytes given to the server since this output was made.
    qint64 bytesPlayed() const;

private:
    class Client;

    void begin(const Client* c, int sampleRate);
    void write(const Client* c, const QByteArray& pcm);
    void finish(const Client* c);
    void stop(const Client* c);
    void release(const Client* c);

    // All below run with the loop's lock held.
    void wantSound();
    void connectToServer();
    void openStream();
    void dropStream();
    void dropConnection();
    void feed();
    void closeWhenPlayed();

    static void onContextState(pa_context* c, void* self);
    static void onStreamState(pa_stream* s, void* self);
    static void onWritable(pa_stream* s, size_t bytes, void* self);
    static void onDrained(pa_stream* s, int success, void* self);

    QByteArray m_server;
    pa_threaded_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
    pa_stream* m_stream = nullptr;
    bool m_contextReady = false;
    bool m_streamReady = false;
    // A text is being written: the stream stays open for it.
    bool m_textOpen = false;
    // The connection failed: it is let go on the window's thread.
    bool m_contextDead = false;
    bool m_drainAsked = false;
    // What the open stream had been given when its drain was asked for.
    qint64 m_drainMark = 0;
    qint64 m_streamWritten = 0;
    qint64 m_totalWritten = 0;
    int m_rate = 0;
    qsizetype m_tailBytes = 0;
    int m_attempts = 0;
    QElapsedTimer m_lastAttempt;
    // The last stream the server refused: the next is asked for a second later.
    QElapsedTimer m_streamRefused;
    const Client* m_owner = nullptr;
    QByteArray m_pending;
};
