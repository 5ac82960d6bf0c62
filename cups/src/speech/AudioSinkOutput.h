// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PcmOutput.h"

#include <QObject>
#include <QTimer>

class QAudioSink;
class QIODevice;

// Plays speech through one QAudioSink on the default audio output, fed in
// push mode from a buffer of its own so that write() never blocks.
class AudioSinkOutput : public QObject, public PcmOutput
{
    Q_OBJECT
public:
    explicit AudioSinkOutput(QObject* parent = nullptr);
    ~AudioSinkOutput() override;

    // True when the system has an audio output to play to.
    static bool outputAvailable();

    void begin(int sampleRate) override;
    void write(const QByteArray& pcm) override;
    void stop() override;

private:
    void feed();

    QAudioSink* m_sink = nullptr;
    QIODevice* m_device = nullptr;
    int m_rate = 0;
    QByteArray m_pending;
    QTimer m_feeder;
};
