// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

class QSoundEffect;

// The program's one player of short sounds: a new sound stops the one playing.
// Without an audio output every sound is silent and nothing waits for it.
class SoundPlayer : public QObject
{
    Q_OBJECT
public:
    static SoundPlayer& instance();

    // Starts playing a WAV file without waiting.  Failures are silent.
    void play(const QString& wavPath);
    void stop();
    bool hasOutput() const;
    QString lastPlayed() const { return m_last; } // for tests

private:
    explicit SoundPlayer(QObject* parent = nullptr);
    QSoundEffect* m_effect = nullptr;
    QString m_last;
};
