// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <optional>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

// A PulseAudio sound server of the test's own, with one null sink ("aula",
// its monitor "aula.monitor") and its socket in a private folder, as the
// end-to-end runs have (cmake/sound_server.inc.sh).  It can be stopped and
// started again on the same socket.  The server never outlives the test: it
// is killed when the test's process ends, however it ends (an abort, a kill
// at a time limit), and its output goes to a file of its folder, never to the
// test's own output, which a server left running would hold open.
class ServerSuonoProva
{
public:
    ServerSuonoProva()
    {
        for (QProcess* p : {&m_process, &m_listener}) {
            p->setChildProcessModifier([parent = ::getpid()] {
                // In the child before exec: only async-signal-safe calls.
                // Killed when the test's thread that started it ends; a test
                // that ended before this line left the child to init already.
                ::prctl(PR_SET_PDEATHSIG, SIGKILL);
                if (::getppid() != parent)
                    ::_exit(1);
            });
        }
    }
    ~ServerSuonoProva()
    {
        finisci(m_listener);
        ferma();
    }
    ServerSuonoProva(const ServerSuonoProva&) = delete;
    ServerSuonoProva& operator=(const ServerSuonoProva&) = delete;

    static bool disponibile() { return !QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty(); }

    // The address to connect to ("unix:<folder>/native").
    QString indirizzo() const { return QStringLiteral("unix:") + m_dir.path() + QStringLiteral("/native"); }
    qint64 pid() const { return m_process.processId(); }

    // Starts the server and returns once it answers (false if it never does
    // within ten seconds).
    bool avvia()
    {
        if (!m_dir.isValid())
            return false;
        QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("PULSE_SERVER"));
        env.insert(QStringLiteral("HOME"), m_dir.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.path());
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
        m_process.setProcessEnvironment(env);
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.setStandardErrorFile(registro(), QIODevice::Append);
        m_process.start(QStringLiteral("pulseaudio"),
                        {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                         QStringLiteral("--use-pid-file=no"), QStringLiteral("--disallow-exit"),
                         QStringLiteral("--log-level=error"), QStringLiteral("-L"),
                         QStringLiteral("module-native-protocol-unix socket=%1/native auth-anonymous=1")
                             .arg(m_dir.path()),
                         QStringLiteral("-L"), QStringLiteral("module-null-sink sink_name=aula rate=44100")});
        if (!m_process.waitForStarted(10000))
            return nonRisponde();
        // Generous: a busy machine may take long to start it.
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 30000) {
            if (m_process.state() != QProcess::Running)
                return nonRisponde();
            if (pactl({QStringLiteral("info")}).has_value())
                return true;
            QThread::msleep(50);
        }
        return nonRisponde();
    }

    // The server's own output (errors only).
    QString registro() const { return m_dir.filePath(QStringLiteral("pulseaudio.log")); }

    // Stops the server (as a stopped service is: SIGTERM) and waits for it.
    void ferma() { finisci(m_process); }

    // The server is paused (SIGSTOP) at this moment.
    bool inPausa() const
    {
        QFile f(QStringLiteral("/proc/%1/status").arg(pid()));
        if (!f.open(QIODevice::ReadOnly))
            return false;
        for (const QByteArray& line : f.readAll().split('\n'))
            if (line.startsWith("State:"))
                return line.contains("T (stopped)");
        return false;
    }

    // Starts keeping the server's own record of what opens and closes on it
    // (pactl subscribe); returns once that record runs.
    bool ascolta()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PULSE_SERVER"), indirizzo());
        m_listener.setProcessEnvironment(env);
        m_listener.setStandardOutputFile(m_dir.filePath(QStringLiteral("eventi.txt")));
        m_listener.setStandardErrorFile(QProcess::nullDevice());
        // Line by line into the file, not in blocks.
        m_listener.start(QStringLiteral("stdbuf"),
                         {QStringLiteral("-oL"), QStringLiteral("pactl"), QStringLiteral("subscribe")});
        if (!m_listener.waitForStarted(10000))
            return false;
        // Clients come and go (pactl's own) until the record tells of one.
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 30000) {
            pactl({QStringLiteral("info")});
            if (!eventi().filter(QStringLiteral(" on client #")).isEmpty())
                return true;
            QThread::msleep(100);
        }
        return false;
    }

    // The server's record so far, one line each ("Event 'new' on sink-input #3").
    QStringList eventi() const
    {
        QFile f(m_dir.filePath(QStringLiteral("eventi.txt")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    // The playback streams the record tells were opened, and those it tells
    // were closed, by number.
    QStringList flussiAperti() const { return flussiSecondo(QStringLiteral("new")); }
    QStringList flussiChiusi() const { return flussiSecondo(QStringLiteral("remove")); }

    // The output of pactl with these arguments, asked of this server; none
    // when pactl failed.
    std::optional<QString> pactl(const QStringList& args) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PULSE_SERVER"), indirizzo());
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("pactl"), args);
        if (!p.waitForFinished(5000)) {
            p.kill();
            p.waitForFinished();
            return std::nullopt;
        }
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return std::nullopt;
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // The playback streams the server has, one line each ("list short").
    QStringList flussi() const
    {
        return pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sink-inputs")})
            .value_or(QString())
            .split(u'\n', Qt::SkipEmptyParts);
    }

    // Ends a process of the test's own: asked to, then killed if it lingers.
    static void finisci(QProcess& p)
    {
        if (p.state() == QProcess::NotRunning)
            return;
        p.terminate();
        if (!p.waitForFinished(5000)) {
            p.kill();
            p.waitForFinished(5000);
        }
    }

private:

    QStringList flussiSecondo(const QString& what) const
    {
        QStringList out;
        const QString prefix = QStringLiteral("Event '%1' on sink-input #").arg(what);
        for (const QString& line : eventi())
            if (line.startsWith(prefix))
                out.append(line.mid(prefix.size()).trimmed());
        return out;
    }

    bool nonRisponde() const
    {
        QFile f(registro());
        if (f.open(QIODevice::ReadOnly))
            qWarning("pulseaudio: %s", f.readAll().constData());
        return false;
    }

    QTemporaryDir m_dir;
    QProcess m_process;
    QProcess m_listener;
};
