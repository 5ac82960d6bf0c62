// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PcmOutput.h"

#include <QAudioDevice>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>

class QAudioSink;
class QIODevice;

// The program's one way to the loudspeakers for speech: one QAudioSink on the
// default audio output, made when the first text is spoken and kept for the
// whole run, fed in push mode from a buffer of its own so that nothing waits.
//
// Every speaker plays through it with a client() of its own.  The client that
// began last owns the sound: what it writes is played, another client's sound
// is dropped when a new owner begins (so two windows never talk over each
// other), and a client's stop() or end cuts only its own sound.
//
// Nothing of it is deleted while the program runs.  A QAudioSink lets pending
// events run while it is destroyed, so destroying one from a speaker's
// callback (as a sink per text once did) re-entered the speaker and crashed;
// the sink lives as long as the program and goes away only when the
// application quits.  The stream is opened once and opened again only after
// the sound server went away (at most once a second while it is missing): a
// server stopping mid-sentence silences the rest of the text, one coming back
// is used from the next piece of sound on.  Stopping drops what is waiting
// here; the fifth of a second that the sound system already holds plays out,
// and every text ends with that much silence so that its last words are
// played even after the stream ran dry.
class AudioSinkOutput : public QObject
{
    Q_OBJECT
public:
    // The program's output (made on first use); null once the application
    // is quitting.
    static AudioSinkOutput* instance();
    // True when the system has an audio output to play to.
    static bool outputAvailable();

    // A speaker's way to the output; it may outlive the output.
    std::unique_ptr<PcmOutput> client();

    // The sound system takes speech now (the stream is open).
    bool isOpen() const;

private:
    class Client;
    explicit AudioSinkOutput(QObject* parent = nullptr);
    ~AudioSinkOutput() override;

    void begin(const Client* c, int sampleRate);
    void write(const Client* c, const QByteArray& pcm);
    void finish(const Client* c);
    void stop(const Client* c);
    void release(const Client* c);

    bool open(int sampleRate);
    void feed();

    QAudioSink* m_sink = nullptr;
    QAudioDevice m_sinkDevice;
    // The sink's push device: the sink deletes it whenever its stream closes.
    QPointer<QIODevice> m_device;
    int m_rate = 0;
    qsizetype m_tailBytes = 0;
    QElapsedTimer m_lastOpen;
    const Client* m_owner = nullptr;
    QByteArray m_pending;
    QTimer m_feeder;
};
