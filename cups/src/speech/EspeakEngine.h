// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

#include <functional>

// The process's one espeak-ng synthesiser, used in retrieval mode: text goes
// in, 16-bit mono PCM comes back in small pieces, with the word marks that
// drive the character's mouth.  espeak-ng keeps global state, so it is set up
// once per process and every call is serialised; synthesize() may be called
// from any thread (the speaker calls it from its worker thread).  The engine
// opens no audio device nor any connection to the sound server: the program's
// sound output plays what it makes, and setting it up waits on nothing
// outside the program but its data files.
class EspeakEngine
{
public:
    struct Voice
    {
        QString id;   // stable identifier: "it", "it+f3", ...
        QString name; // what the configuration window lists
    };

    struct WordMark
    {
        int textPosition = 0; // index of the word's first character in the text
        int length = 0;       // characters
        int audioMs = 0;      // where the word starts in the sound
    };

    // Called for each piece of sound: samples, their count and the words that
    // start in it.  Returning false stops the synthesis at once.
    using Chunk = std::function<bool(const qint16* samples, int count, const QList<WordMark>& words)>;

    static EspeakEngine& instance();

    bool isAvailable() const { return m_sampleRate > 0; }
    int sampleRate() const { return m_sampleRate; }

    // The Italian voice first, then the Italian voice with each of espeak-ng's
    // variants, by name.
    QList<Voice> italianVoices();

    static QString defaultVoiceId() { return QStringLiteral("it"); }
    // The voice for a stored voice mode ("{it+f3}" or "it+f3"); the old
    // engine's identifiers, an empty text and anything unknown give the
    // default Italian voice.
    QString voiceIdForMode(const QString& mode);

    // Synthesises text (no speech tags) with the given voice, espeak rate and
    // pitch.  Returns false when nothing could be synthesised (no espeak data)
    // or the chunk callback stopped it.
    bool synthesize(const QString& voiceId, int rate, int pitch, const QString& text, const Chunk& chunk);

private:
    EspeakEngine();
    int m_sampleRate = 0;
    QList<Voice> m_voices;
};
