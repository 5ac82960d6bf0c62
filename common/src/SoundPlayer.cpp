// SPDX-License-Identifier: GPL-3.0-or-later
#include "SoundPlayer.h"

#include "PcmOutput.h"
#include "SoundServerOutput.h"
#include "WavSound.h"

SoundPlayer& SoundPlayer::instance()
{
    static SoundPlayer* player = new SoundPlayer;
    return *player;
}

SoundPlayer::SoundPlayer(QObject* parent) : QObject(parent) {}

SoundPlayer::~SoundPlayer() = default;

PcmOutput* SoundPlayer::output()
{
    if (!m_outputChosen) {
        m_outputChosen = true;
        if (SoundServerOutput* out = SoundServerOutput::instance())
            m_output = out->client(SoundServerOutput::Lane::Sounds);
    }
    return m_output.get();
}

void SoundPlayer::setOutput(std::unique_ptr<PcmOutput> output)
{
    if (m_output)
        m_output->stop();
    m_output = std::move(output);
    m_outputChosen = true;
}

void SoundPlayer::play(const QString& wavPath)
{
    m_last = wavPath;
    // A few tens of kilobytes from the program folder: read here, and handed
    // to the output, which never waits for the server.
    const WavSound sound = WavSound::fromFile(wavPath);
    if (!sound.isValid()) {
        stop(); // a new sound, even a silent one, ends the one playing
        return;
    }
    PcmOutput* out = output();
    if (!out)
        return;
    out->begin(sound.sampleRate(), sound.channels());
    out->write(sound.pcm());
    out->finish();
}

void SoundPlayer::stop()
{
    if (m_output)
        m_output->stop();
}
