// SPDX-License-Identifier: GPL-3.0-or-later
#include "SessionBus.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// The session bus asked before the program starts: a bus that answers is
// told so at once, one that takes the connection and says nothing (a paused
// dbus-daemon, a socket that only listens) is told Silent within the bound,
// and only then does the run give up the bus.  Against a dbus-daemon of the
// test's own (package dbus-daemon).
class TestSessionBus : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QProcess m_bus;
    QByteArray m_busAddress;
    int m_mute = -1, m_muteAbstract = -1;
    QByteArray m_abstractName;

    // A socket that listens at name (abstract when the flag is set) and never
    // takes a connection off its queue, nor answers one.
    static int listenOnly(const QByteArray& name, bool abstract)
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        const int offset = abstract ? 1 : 0;
        std::memcpy(a.sun_path + offset, name.constData(), size_t(name.size()));
        const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + size_t(offset + name.size()));
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), length) != 0 || ::listen(fd, 16) != 0)
            return -1;
        return fd;
    }

    void pauseBus(bool paused) { ::kill(pid_t(m_bus.processId()), paused ? SIGSTOP : SIGCONT); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString path = m_dir.filePath(QStringLiteral("bus"));
        m_bus.start(QStringLiteral("dbus-daemon"),
                    {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address"),
                     QStringLiteral("--address=unix:path=") + path});
        if (!m_bus.waitForStarted(5000))
            QSKIP("no dbus-daemon (package dbus-daemon)");
        QTRY_VERIFY_WITH_TIMEOUT(m_bus.canReadLine(), 10000);
        m_busAddress = m_bus.readLine().trimmed();
        QVERIFY(m_busAddress.startsWith("unix:path="));
        m_mute = listenOnly(QFile::encodeName(m_dir.filePath(QStringLiteral("muto"))), false);
        m_abstractName = "lurena-muto-" + QByteArray::number(::getpid());
        m_muteAbstract = listenOnly(m_abstractName, true);
        QVERIFY(m_mute >= 0 && m_muteAbstract >= 0);
    }

    void cleanupTestCase()
    {
        pauseBus(false);
        m_bus.kill();
        m_bus.waitForFinished(5000);
        ::close(m_mute);
        ::close(m_muteAbstract);
    }

    void ask_data()
    {
        QTest::addColumn<QByteArray>("address");
        QTest::addColumn<bool>("paused");
        QTest::addColumn<int>("answer");
        const QByteArray mute = "unix:path=" + QFile::encodeName(m_dir.filePath(QStringLiteral("muto")));
        const QByteArray missing = "unix:path=" + QFile::encodeName(m_dir.filePath(QStringLiteral("nessuno")));
        const auto answers = int(SessionBus::Answer::Answers);
        const auto silent = int(SessionBus::Answer::Silent);
        const auto unknown = int(SessionBus::Answer::Unknown);
        QTest::newRow("bus answering") << m_busAddress << false << answers;
        QTest::newRow("bus paused") << m_busAddress << true << silent;
        QTest::newRow("listens, never answers") << mute << false << silent;
        QTest::newRow("abstract, never answers") << "unix:abstract=" + m_abstractName << false << silent;
        QTest::newRow("escaped path") << QByteArray(m_busAddress).replace("/", "%2f") << false << answers;
        QTest::newRow("nothing there") << missing << false << unknown;
        QTest::newRow("nothing there, then the bus") << missing + ";" + m_busAddress << false << answers;
        QTest::newRow("nothing there, then silence") << missing + ";" + mute << false << silent;
        QTest::newRow("tcp: not asked") << QByteArray("tcp:host=127.0.0.1,port=9") << false << unknown;
        QTest::newRow("disabled") << QByteArray("disabled:") << false << unknown;
    }

    // The answer, and a silent bus given up at the bound, not before nor long after.
    void ask()
    {
        QFETCH(QByteArray, address);
        QFETCH(bool, paused);
        QFETCH(int, answer);
        pauseBus(paused);
        QElapsedTimer t;
        t.start();
        const SessionBus::Answer got = SessionBus::ask(address, 400);
        const qint64 ms = t.elapsed();
        pauseBus(false);
        QCOMPARE(int(got), answer);
        if (got == SessionBus::Answer::Silent)
            QVERIFY2(ms >= 390 && ms < 1400, qPrintable(QString::number(ms)));
        else
            QVERIFY2(ms < 390, qPrintable(QString::number(ms)));
    }

    void checkBeforeStart_data()
    {
        QTest::addColumn<bool>("paused");
        QTest::newRow("bus answering") << false;
        QTest::newRow("bus paused") << true;
    }

    // The run keeps the bus that answers, and gives up the silent one (an
    // address libdbus refuses at once) within the bound.
    void checkBeforeStart()
    {
        QFETCH(bool, paused);
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_busAddress);
        pauseBus(paused);
        QElapsedTimer t;
        t.start();
        SessionBus::checkBeforeStart();
        const qint64 ms = t.elapsed();
        pauseBus(false);
        QVERIFY2(ms < SessionBus::answerMs + 1000, qPrintable(QString::number(ms)));
        QCOMPARE(qgetenv("DBUS_SESSION_BUS_ADDRESS"), paused ? QByteArray("disabled:") : m_busAddress);
    }
};

QTEST_GUILESS_MAIN(TestSessionBus)
#include "tst_SessionBus.moc"
