// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

#include <memory>

class PcmOutput;

// The program's one player of short sounds (wave files): play() returns at
// once and the sound plays while the program goes on; a new sound stops the
// one playing.  It plays on the sounds' lane of the program's one
// SoundServerOutput, so a sound and the voice may sound together, and
// neither cuts the other.  Without a sound server, or with one that does not
// answer, every sound is silent and nothing waits for it; a missing or
// damaged file is silent too.
class SoundPlayer : public QObject
{
    Q_OBJECT
public:
    static SoundPlayer& instance();

    // Starts playing a WAV file without waiting.  Failures are silent.
    void play(const QString& wavPath);
    void stop();
    QString lastPlayed() const { return m_last; } // for tests

    // Plays through this output from now on (the player owns it); nullptr:
    // silent.  By default the program's SoundServerOutput, on first use.
    void setOutput(std::unique_ptr<PcmOutput> output);

private:
    explicit SoundPlayer(QObject* parent = nullptr);
    ~SoundPlayer() override;
    PcmOutput* output();

    std::unique_ptr<PcmOutput> m_output;
    bool m_outputChosen = false;
    QString m_last;
};
