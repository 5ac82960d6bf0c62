// SPDX-License-Identifier: GPL-3.0-or-later
#include "BoundedLineReader.h"

#include "Cp1252.h"

#include <QByteArray>
#include <QIODevice>

BoundedLineReader::BoundedLineReader(QIODevice& device, int maxLineBytes)
    : m_device(device), m_max(maxLineBytes)
{
}

std::optional<QString> BoundedLineReader::next()
{
    if (m_status != Status::Reading)
        return std::nullopt;
    // Room for the longest line, its CR LF, one byte more to tell an
    // over-long line, and readLine()'s terminating zero.
    QByteArray buffer(m_max + 4, Qt::Uninitialized);
    const qint64 n = m_device.readLine(buffer.data(), buffer.size());
    if (n < 0) {
        m_status = m_device.atEnd() ? Status::End : Status::Failed;
        return std::nullopt;
    }
    if (n == 0) {
        m_status = Status::End;
        return std::nullopt;
    }
    buffer.truncate(n);
    const bool lineBreak = buffer.endsWith('\n');
    if (lineBreak) {
        buffer.chop(1);
        if (buffer.endsWith('\r'))
            buffer.chop(1);
    }
    if (buffer.size() > m_max || (!lineBreak && !m_device.atEnd())) {
        m_status = Status::TooLong;
        return std::nullopt;
    }
    buffer.replace('\r', ' ');
    return Cp1252::decode(buffer);
}
