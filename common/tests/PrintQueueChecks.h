// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The print queue of a test's own (cmake/print_server.sh): its name, the
// commands that steer it, and the page it wrote (LURENA_PRINT_FILE) read back
// as a picture with pdftoppm.

#include <QColor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include "PrintSystem.h"

#include <optional>

#include <signal.h>

struct PrintedPage
{
    QSizeF sheet_mm; // the first page's size, from its picture
    QSizeF sheet_pt; // the same, as pdfinfo reads it from the file
    QRectF red_mm;   // where its red pixels lie (empty: none)
    QRectF ink_mm;   // where anything not white lies
    QString error;   // why there is no page
    bool ok() const { return error.isEmpty(); }
};

// The queue's name and the file it writes; empty outside a print server of
// the test's own.
inline QString printQueue()
{
    return qEnvironmentVariable("LURENA_PRINT_QUEUE");
}
inline QString printFile()
{
    return qEnvironmentVariable("LURENA_PRINT_FILE");
}

// Runs one of the print system's commands (cupsreject, cupsaccept, lpadmin...);
// true when it succeeded.
inline bool printCommand(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning("%s %s: %s", qPrintable(program), qPrintable(arguments.join(u' ')),
                 p.readAllStandardError().constData());
        return false;
    }
    return true;
}

// The run's queue as print_server.sh made it: writing its file (none yet),
// taking jobs, started, not holding them.
inline bool restorePrintQueue()
{
    QStringList made{QStringLiteral("-p"), printQueue(), QStringLiteral("-v"), QStringLiteral("file:") + printFile(),
                     QStringLiteral("-o"), QStringLiteral("job-hold-until-default=no-hold")};
#ifdef LURENA_PRINT_PPD
    made << QStringLiteral("-P") << QStringLiteral(LURENA_PRINT_PPD);
#endif
    QFile::remove(printFile());
    return printCommand(QStringLiteral("lpadmin"), made) && printCommand(QStringLiteral("cupsenable"), {printQueue()})
        && printCommand(QStringLiteral("cupsaccept"), {printQueue()});
}

#ifdef LURENA_PRINT_PPD
// Another queue of that name (its jobs go nowhere), taking jobs.
inline bool addPrintQueue(const QString& name)
{
    return printCommand(QStringLiteral("lpadmin"),
                        {QStringLiteral("-p"), name, QStringLiteral("-v"), QStringLiteral("file:/dev/null"),
                         QStringLiteral("-P"), QStringLiteral(LURENA_PRINT_PPD)})
        && printCommand(QStringLiteral("cupsenable"), {name}) && printCommand(QStringLiteral("cupsaccept"), {name});
}
#endif

// Waits (up to 30 s) for the queue to have written a whole PDF, takes the
// file away (so that the next job's file is a new one) and reads its first
// page at dpi.
inline PrintedPage takePrintedPage(int dpi = 50)
{
    PrintedPage page;
    QByteArray data;
    for (int i = 0; i < 300; ++i) {
        QFile f(printFile());
        if (f.open(QIODevice::ReadOnly)) {
            data = f.readAll();
            if (data.startsWith("%PDF") && data.trimmed().endsWith("%%EOF"))
                break;
        }
        QTest::qWait(100);
    }
    QFile::remove(printFile());
    if (!data.startsWith("%PDF") || !data.trimmed().endsWith("%%EOF")) {
        page.error = QStringLiteral("no PDF from the queue");
        return page;
    }
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
    QFile out(pdf);
    if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size()) {
        page.error = QStringLiteral("cannot keep the PDF");
        return page;
    }
    out.close();
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    if (info.waitForFinished(30000) && info.exitCode() == 0) {
        static const QRegularExpression size(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts"));
        const QRegularExpressionMatch m = size.match(QString::fromLocal8Bit(info.readAllStandardOutput()));
        if (m.hasMatch())
            page.sheet_pt = QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
    }
    QProcess p;
    p.start(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
             QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("page"))});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        page.error = QStringLiteral("pdftoppm failed: ") + QString::fromLocal8Bit(p.readAllStandardError());
        return page;
    }
    const QImage img(dir.filePath(QStringLiteral("page.png")));
    if (img.isNull()) {
        page.error = QStringLiteral("no picture from pdftoppm");
        return page;
    }
    const double pxMm = dpi / 25.4;
    page.sheet_mm = QSizeF(img.width() / pxMm, img.height() / pxMm);
    QRect red, ink;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 80 && c.blue() < 80)
                red |= QRect(x, y, 1, 1);
            if (c.red() < 240 || c.green() < 240 || c.blue() < 240)
                ink |= QRect(x, y, 1, 1);
        }
    const auto mm = [pxMm](QRect r) {
        return r.isEmpty() ? QRectF()
                           : QRectF(r.x() / pxMm, r.y() / pxMm, r.width() / pxMm, r.height() / pxMm);
    };
    page.red_mm = mm(red);
    page.ink_mm = mm(ink);
    return page;
}

// The run's own print scheduler (LURENA_PRINT_SERVER_PID, a cupsd) paused,
// as a hung print server, while this lives: let go on at its end, also when
// a check fails on the way.  No other process is ever touched.
class PausedPrintServer
{
public:
    PausedPrintServer()
    {
        const qint64 pid = qEnvironmentVariable("LURENA_PRINT_SERVER_PID").toLongLong();
        QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
        if (pid > 0 && comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "cupsd"
            && ::kill(static_cast<pid_t>(pid), SIGSTOP) == 0)
            m_pid = pid;
    }
    ~PausedPrintServer() { resume(); }
    PausedPrintServer(const PausedPrintServer&) = delete;
    PausedPrintServer& operator=(const PausedPrintServer&) = delete;
    bool paused() const { return m_pid > 0; }
    void resume()
    {
        if (m_pid > 0)
            ::kill(static_cast<pid_t>(m_pid), SIGCONT);
        m_pid = 0;
    }

private:
    qint64 m_pid = 0;
};

// A small window that asks to be repainted every 40 ms and notes when it was:
// the longest time between two paintings tells whether the program's windows
// went on answering (while the print system was waited for).
class Heartbeat : public QWidget
{
public:
    Heartbeat()
    {
        resize(40, 40);
        setWindowTitle(QStringLiteral("battito"));
        m_timer.setInterval(40);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { update(); });
    }
    void start()
    {
        show();
        m_paintings = 0;
        m_longest = 0;
        m_clock.start();
        m_last = 0;
        m_timer.start();
    }
    // Paintings since start(), and the longest gap between two (or since the
    // last one), in ms.
    int paintings() const { return m_paintings; }
    qint64 longestGap() const { return std::max(m_longest, m_clock.elapsed() - m_last); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(rect(), m_paintings % 2 ? Qt::green : Qt::darkGreen);
        if (!m_clock.isValid())
            return;
        const qint64 t = m_clock.elapsed();
        m_longest = std::max(m_longest, t - m_last);
        m_last = t;
        ++m_paintings;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
    int m_paintings = 0;
};

// The run's scheduler paused as a hung print server while the program's
// windows are watched: pause() pauses it and starts watching; check() tells
// what is wrong (empty: nothing) with a message shown at shownAt (ms of
// clock): later than a few seconds after the pause, or windows that were not
// painted all along.  Let go on at its end, once the print thread answers
// again (the request it held has ended).
class PausedWhileWatched
{
public:
    explicit PausedWhileWatched(const QElapsedTimer& clock) : m_clock(clock)
    {
        m_heart.start();
        if (!QTest::qWaitForWindowExposed(&m_heart))
            qWarning("the heartbeat window is not shown");
    }
    ~PausedWhileWatched() { resume(); }
    void pause()
    {
        m_server.emplace();
        m_heart.start();
        m_since = m_clock.elapsed();
    }
    bool paused() const { return m_server && m_server->paused(); }
    void resume()
    {
        if (!m_server)
            return;
        m_server.reset();
        QTRY_VERIFY_WITH_TIMEOUT(PrintSystem::ask<bool>([] { return true; }).has_value(), 30000);
    }
    QString check(qint64 shownAt) const
    {
        if (!paused())
            return QStringLiteral("the scheduler was not paused");
        const qint64 waited = shownAt - m_since;
        if (waited > PrintSystem::answerMs + 2000)
            return QStringLiteral("the message came %1 ms after the pause").arg(waited);
        if (m_heart.paintings() < 20 || m_heart.longestGap() >= 500)
            return QStringLiteral("the windows were painted %1 times, once not for %2 ms")
                .arg(m_heart.paintings())
                .arg(m_heart.longestGap());
        return {};
    }

private:
    const QElapsedTimer& m_clock;
    Heartbeat m_heart;
    std::optional<PausedPrintServer> m_server;
    qint64 m_since = 0;
};
