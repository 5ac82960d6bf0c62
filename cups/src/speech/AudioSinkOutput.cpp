// SPDX-License-Identifier: GPL-3.0-or-later
#include "AudioSinkOutput.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>

AudioSinkOutput::AudioSinkOutput(QObject* parent) : QObject(parent)
{
    m_feeder.setInterval(20);
    connect(&m_feeder, &QTimer::timeout, this, &AudioSinkOutput::feed);
}

AudioSinkOutput::~AudioSinkOutput()
{
    stop();
}

bool AudioSinkOutput::outputAvailable()
{
    return !QMediaDevices::audioOutputs().isEmpty();
}

void AudioSinkOutput::begin(int sampleRate)
{
    if (m_sink && m_rate == sampleRate && m_device)
        return;
    stop();
    delete m_sink;
    m_sink = nullptr;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return;
    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format))
        return;
    m_rate = sampleRate;
    m_sink = new QAudioSink(device, format, this);
    m_sink->setBufferSize(sampleRate * 2 / 5); // 200 ms
}

void AudioSinkOutput::write(const QByteArray& pcm)
{
    if (!m_sink)
        return;
    if (!m_device)
        m_device = m_sink->start();
    if (!m_device)
        return;
    m_pending += pcm;
    feed();
    if (!m_pending.isEmpty() && !m_feeder.isActive())
        m_feeder.start();
}

void AudioSinkOutput::feed()
{
    if (!m_sink || !m_device) {
        m_feeder.stop();
        return;
    }
    qsizetype free = m_sink->bytesFree() & ~qsizetype(1);
    while (free > 0 && !m_pending.isEmpty()) {
        const qint64 n = m_device->write(m_pending.constData(), qMin(free, m_pending.size()));
        if (n <= 0)
            break;
        m_pending.remove(0, n);
        free -= n;
    }
    if (m_pending.isEmpty())
        m_feeder.stop();
}

void AudioSinkOutput::stop()
{
    m_feeder.stop();
    m_pending.clear();
    if (m_sink) {
        m_sink->reset();
        m_sink->stop();
    }
    m_device = nullptr;
}
