// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

class QIODevice;

// Reads a Windows-1252 text file one line at a time, never more of it than the
// lines asked for: a line is read up to its LF (the CR before the LF, if any, is
// dropped; a CR anywhere else in the line reads as a blank) or to the end of
// the file.  A line longer than the limit ends the reading, without reading on
// to its end, so that an outsized or damaged file costs no more than one line.
class BoundedLineReader
{
public:
    enum class Status {
        Reading,  // the lines so far were read whole
        End,      // the file ended
        TooLong,  // a line held more than the limit's bytes
        Failed,   // the device reported an error
    };

    BoundedLineReader(QIODevice& device, int maxLineBytes);

    // The next line, or nothing once the file has ended or a line could not
    // be read (status() tells which).
    std::optional<QString> next();
    Status status() const { return m_status; }

private:
    QIODevice& m_device;
    int m_max;
    Status m_status = Status::Reading;
};
