// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A disk that fills up, for tests of writers: a check runs in a child process
// in which the disk is small for real.
//
//   "tmpfs"   a private tmpfs of 64 KiB is mounted on cartella (a user and a
//             mount namespace of the child's own); riempiDisco() fills it.
//   "limite"  the child may write files of at most limite bytes (a write
//             beyond fails as on a full disk); where no namespace is allowed.
//
// inFiglio() gives back what the check returned (empty: all went well),
// "SKIP" when the system allows neither, or the way the child ended badly.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace DiscoPiccolo {

inline QString inFiglio(const QString& modo, const QString& cartella, qint64 limite,
                        const std::function<QString()>& prova)
{
    int tubo[2];
    if (pipe(tubo) != 0)
        return QStringLiteral("no pipe");
    const pid_t pid = fork();
    if (pid == 0) {
        close(tubo[0]);
        auto esci = [&](const QString& msg) {
            const QByteArray b = msg.toUtf8();
            if (write(tubo[1], b.constData(), b.size()) < 0)
                _exit(3);
            _exit(0);
        };
        if (modo == QLatin1String("tmpfs")) {
            const uid_t uid = getuid();
            const gid_t gid = getgid();
            if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
                esci(QStringLiteral("SKIP"));
            auto scrivi = [](const char* file, const QByteArray& testo) {
                const int fd = open(file, O_WRONLY);
                const bool ok = fd >= 0 && write(fd, testo.constData(), testo.size()) == testo.size();
                if (fd >= 0)
                    close(fd);
                return ok;
            };
            scrivi("/proc/self/setgroups", "deny");
            if (!scrivi("/proc/self/uid_map", QByteArray("0 ") + QByteArray::number(uid) + " 1")
                || !scrivi("/proc/self/gid_map", QByteArray("0 ") + QByteArray::number(gid) + " 1")
                || mount("none", QFile::encodeName(cartella).constData(), "tmpfs", 0, "size=64k") != 0)
                esci(QStringLiteral("SKIP"));
        } else {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit rl;
            getrlimit(RLIMIT_FSIZE, &rl);
            rl.rlim_cur = rlim_t(limite);
            if (setrlimit(RLIMIT_FSIZE, &rl) != 0)
                esci(QStringLiteral("SKIP"));
        }
        esci(prova());
    }
    close(tubo[1]);
    QByteArray msg;
    char buf[512];
    ssize_t n;
    while ((n = read(tubo[0], buf, sizeof buf)) > 0)
        msg.append(buf, n);
    close(tubo[0]);
    int stato = 0;
    waitpid(pid, &stato, 0);
    if (!WIFEXITED(stato) || WEXITSTATUS(stato) != 0)
        return QStringLiteral("child ended badly: %1").arg(stato);
    return QString::fromUtf8(msg);
}

// Fills the disk of the file riempitivo (created or grown) until a write
// fails; false when the file cannot be opened.
inline bool riempiDisco(const QString& riempitivo)
{
    QFile r(riempitivo);
    if (!r.open(QIODevice::Append | QIODevice::Unbuffered))
        return false;
    const QByteArray blocco(1024, 'r');
    while (r.write(blocco) == blocco.size()) {
    }
    return true;
}

// Lifts the file-size limit of the "limite" mode again.
inline void togliLimite()
{
    rlimit rl;
    getrlimit(RLIMIT_FSIZE, &rl);
    rl.rlim_cur = rl.rlim_max;
    setrlimit(RLIMIT_FSIZE, &rl);
}

} // namespace DiscoPiccolo
