// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A disk that fills up, for tests of writers: a check runs in a new process
// of the test program (started with exec, never a copy of this threaded one)
// in which the disk is small for real.  The new process runs the same test
// function and data row; there inFiglio() runs the check and hands its result
// back through a file.
//
//   "tmpfs"   a private tmpfs of 64 KiB is mounted on cartella (the process
//             runs in a mount namespace of its own, made by util-linux's
//             unshare, and in a user namespace unless it is root);
//             riempiDisco() fills it.
//   "limite"  the process may write files of at most limite bytes (a write
//             beyond fails as on a full disk); where no namespace is allowed.
//
// inFiglio() gives back what the check returned (empty: all went well),
// "SKIP" when the system allows neither, or the way the child ended badly.

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <functional>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

namespace DiscoPiccolo {

inline constexpr char Modo[] = "LURENA_DISCO_PICCOLO";
inline constexpr char Esito[] = "LURENA_DISCO_PICCOLO_ESITO";

inline QString inFiglio(const QString& modo, const QString& cartella, qint64 limite,
                        const std::function<QString()>& prova)
{
    if (qEnvironmentVariableIsSet(Modo)) {
        // The new process: make the disk small, run the check, tell.
        auto esci = [](const QString& esito) {
            // The result needs room of its own, outside the small disk.
            rlimit rl;
            getrlimit(RLIMIT_FSIZE, &rl);
            rl.rlim_cur = rl.rlim_max;
            setrlimit(RLIMIT_FSIZE, &rl);
            QFile f(qEnvironmentVariable(Esito));
            if (f.open(QIODevice::WriteOnly))
                f.write(esito.toUtf8().prepend('='));
            return esito;
        };
        if (modo == QLatin1String("tmpfs")) {
            if (::mount("none", QFile::encodeName(cartella).constData(), "tmpfs", 0, "size=64k") != 0)
                return esci(QStringLiteral("SKIP"));
        } else {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit rl;
            getrlimit(RLIMIT_FSIZE, &rl);
            rl.rlim_cur = rlim_t(limite);
            if (setrlimit(RLIMIT_FSIZE, &rl) != 0)
                return esci(QStringLiteral("SKIP"));
        }
        return esci(prova());
    }

    QTemporaryDir dir;
    if (!dir.isValid())
        return QStringLiteral("no temporary folder");
    const QString esito = dir.filePath(QStringLiteral("esito"));
    QString riga = QString::fromLatin1(QTest::currentTestFunction());
    if (QTest::currentDataTag())
        riga += QLatin1Char(':') + QString::fromLatin1(QTest::currentDataTag());
    const QString stesso = QCoreApplication::applicationFilePath();
    QProcess figlio;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(Modo), modo);
    env.insert(QString::fromLatin1(Esito), esito);
    // The child's temporary folders in this one, which goes when the child
    // has ended: a small disk mounted in one of them is no longer there to
    // be removed by the child.
    env.insert(QStringLiteral("TMPDIR"), dir.path());
    figlio.setProcessEnvironment(env);
    figlio.setProcessChannelMode(QProcess::MergedChannels);
    if (modo == QLatin1String("tmpfs")) {
        // A mount namespace of its own; a user namespace too where the user
        // may not mount (root may, also in a chroot, where a user namespace
        // is refused).
        QStringList argomenti{QStringLiteral("--mount")};
        if (::geteuid() != 0)
            argomenti << QStringLiteral("--user") << QStringLiteral("--map-root-user");
        figlio.start(QStringLiteral("unshare"), argomenti << QStringLiteral("--") << stesso << riga);
    } else
        figlio.start(stesso, {riga});
    if (!figlio.waitForStarted(10000))
        return modo == QLatin1String("tmpfs") ? QStringLiteral("SKIP") : QStringLiteral("no child");
    if (!figlio.waitForFinished(120000)) {
        figlio.kill();
        figlio.waitForFinished(5000);
        return QStringLiteral("the child did not end");
    }
    const QByteArray uscita = figlio.readAll();
    QFile f(esito);
    if (f.open(QIODevice::ReadOnly)) {
        const QByteArray detto = f.readAll();
        if (detto.startsWith('='))
            return QString::fromUtf8(detto.mid(1));
    }
    // No namespace for this user: unshare says so and runs nothing.
    if (modo == QLatin1String("tmpfs") && uscita.startsWith("unshare:"))
        return QStringLiteral("SKIP");
    return QStringLiteral("child ended badly (%1): %2")
        .arg(figlio.exitCode())
        .arg(QString::fromLocal8Bit(uscita.right(2000)));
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
