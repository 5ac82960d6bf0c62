// SPDX-License-Identifier: GPL-3.0-or-later
#include "SoundPlayer.h"

#include <QAudioDevice>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

SoundPlayer& SoundPlayer::instance()
{
    static SoundPlayer* player = new SoundPlayer;
    return *player;
}

SoundPlayer::SoundPlayer(QObject* parent) : QObject(parent) {}

bool SoundPlayer::hasOutput() const
{
    return !QMediaDevices::audioOutputs().isEmpty();
}

void SoundPlayer::play(const QString& wavPath)
{
    m_last = wavPath;
    if (!hasOutput() || !QFileInfo::exists(wavPath))
        return;
    if (m_effect)
        m_effect->stop();
    if (!m_effect)
        m_effect = new QSoundEffect(this);
    m_effect->setSource(QUrl::fromLocalFile(wavPath));
    m_effect->play();
}

void SoundPlayer::stop()
{
    if (m_effect)
        m_effect->stop();
}
