// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QPagedPaintDevice;

// What the print system (CUPS) says of one print job, around the painting
// of a QPrinter:
//
//     PrintQueue queue(printer);
//     if (!queue.ready())                 // before QPainter::begin()
//         ... report queue.reason() ...
//     ... paint; const bool ended = painter.end();
//     if (!queue.accepted(ended))         // after QPainter::end()
//         ... report queue.reason() ...
//
// Qt's CUPS back end hands the job over when painting ends and reports
// nothing of what the scheduler answers: a queue that refuses jobs loses the
// print without a word.  So ready() asks the scheduler, before anything is
// sent, whether the destination exists, accepts jobs and is not stopped, and
// notes its last job; accepted() reads the scheduler's answer to the job Qt
// sent (the same thread shares libcups's last status) and looks for the new
// job on the destination.
//
// A device that is not a printer of the print system (a PDF file: QPdfWriter,
// or a QPrinter with the PDF output format) is no queue: it is ready, and
// accepted when its painting ended.
class PrintQueue
{
public:
    explicit PrintQueue(const QPagedPaintDevice& device);

    bool isQueue() const { return m_queue; }
    // The destination's name as the print system knows it (no instance).
    QString destination() const { return m_destination; }

    // Before painting: false, with reason(), when the destination does not
    // exist, refuses jobs, is stopped, or the print system does not answer.
    bool ready();
    // After painting: ended is what QPainter::end() gave.  True when the print
    // system created the job (jobId()); false, with reason(), when painting
    // failed, the job was refused, never reached the queue, or was cancelled.
    bool accepted(bool ended);

    // Why the last check failed: one or two Italian sentences for the
    // program's own message.
    QString reason() const { return m_reason; }
    // The job the print system made (0 for a PDF file, or before accepted()).
    int jobId() const { return m_jobId; }

private:
    bool fail(const QString& why);

    bool m_queue = false;
    QString m_destination;
    QString m_instance;
    QString m_reason;
    int m_lastJobBefore = 0;
    int m_jobId = 0;
};
