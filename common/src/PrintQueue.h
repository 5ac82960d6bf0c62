// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>
#include <memory>

class QPagedPaintDevice;
class QPrinter;

// What the print system (CUPS) says of one print job, around the painting
// of a QPrinter, on the print thread (PrintSystem):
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
//
// A window prints through print(), which does all of this on the print
// thread within PrintSystem's bound, and then follows the job until it has
// come out.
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
    // Cancels the job accepted() found (a print its window gave up on).
    void cancel();

    // Why the last check failed: one or two Italian sentences for the
    // program's own message.
    QString reason() const { return m_reason; }
    // The job the print system made (0 for a PDF file, or before accepted()).
    int jobId() const { return m_jobId; }

    // The reason given for a printer of that name that is not there (any
    // more).
    static QString gone(const QString& destination);
    // The reason given when the painting of a job did not end.
    static QString notCompleted();

    // One print from a window.  printer makes the printer (a QPrinter, or a
    // PDF file) on the print thread (null, with why: there is none to print
    // on); print paints the whole document on it there, QPainter::begin() to
    // end(), and gives the reason when it could not.  Both run on the print thread: what they use must
    // be their own (captured by value).  failedLater, on the windows'
    // thread, is told why a job the print system took did not come out
    // (PrintSystem::toWindows()).
    struct Job
    {
        std::function<std::unique_ptr<QPagedPaintDevice>(QString* why)> printer;
        std::function<QString(QPagedPaintDevice&)> print;
        std::function<void(const QString& why)> failedLater;
    };
    // The print, within PrintSystem's bound: true when the print system has
    // taken the job (a PDF file: written); false with why.  A print the
    // window gave up on (the print system did not answer) is not sent, or,
    // when it was sent meanwhile, is cancelled.
    static bool print(const Job& job, QString* why);

    // Follows a job on the print thread, at most followMs, until it has come
    // out (completed) or has failed: cancelled, aborted, stopped, or waiting
    // on a printer that has stopped.  A failure is told once, to failed (on
    // the windows' thread).  A job still waiting when the time is up, or when
    // the program ends, is left to the scheduler.
    static constexpr int followMs = 10 * 60 * 1000;
    static void follow(const QString& destination, int jobId, std::function<void(const QString& why)> failed);

private:
    bool fail(const QString& why);

    bool m_queue = false;
    QString m_destination;
    QString m_instance;
    QString m_reason;
    int m_lastJobBefore = 0;
    int m_jobId = 0;
};
