// SPDX-License-Identifier: GPL-3.0-or-later
#include "SessionBus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>
#include <vector>

#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// Qt's own D-Bus connections made in a program with the bus relay (this
// test links SessionBus.cpp, as the programs do), against a dbus-daemon of
// the test's own (package dbus-daemon) and against buses that hang at each
// step: one that takes the connection and never answers (a unix path, an
// abstract name, a tcp port), one whose queue of connections is full, one
// that answers the first line of the handshake and then nothing, the
// dbus-daemon paused.  Connecting, by address as Qt's accessibility bridge
// connects to its bus, and as the session bus, ends for each within a
// bound (a libdbus of its own would wait for ever, or 25 s), connected where
// the bus answers, and a bus that hangs costs that once.  Calls on a bus
// that hangs later end too, and the bus that goes on is used again.  A bus
// slow as a whole, and a slow service on a bus that answers, get their
// answers through, however late where this thread's event loop turns
// meanwhile.
namespace {

// A listening socket at a unix path, an abstract name or a loopback tcp
// port (port 0: any), that never takes a connection off its queue.
int listenOn(const QByteArray& name, bool abstract, int backlog = 16)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    const int offset = abstract ? 1 : 0;
    std::memcpy(a.sun_path + offset, name.constData(), size_t(name.size()));
    const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + size_t(offset + name.size()));
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), length) != 0 || ::listen(fd, backlog) != 0)
        return -1;
    return fd;
}

int listenTcp(quint16* port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 16) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length) != 0)
        return -1;
    *port = ntohs(a.sin_port);
    return fd;
}

// A bus that answers the first line of every client's handshake (its
// authentication: OK) and then says nothing more, keeping the connection.
class FirstLineOnly
{
public:
    explicit FirstLineOnly(const QByteArray& path)
    {
        m_listener = listenOn(path, false);
        if (m_listener >= 0)
            m_thread = std::thread([this] { run(); });
    }
    ~FirstLineOnly()
    {
        m_stop = true;
        ::shutdown(m_listener, SHUT_RDWR);
        if (m_thread.joinable())
            m_thread.join();
        ::close(m_listener);
        for (int fd : m_kept)
            ::close(fd);
    }
    bool isValid() const { return m_listener >= 0; }

private:
    void run()
    {
        while (!m_stop) {
            const int fd = ::accept(m_listener, nullptr, nullptr);
            if (fd < 0)
                return;
            QByteArray got;
            char b[256];
            while (!got.contains("\r\n")) {
                const ssize_t n = ::read(fd, b, sizeof b);
                if (n <= 0)
                    break;
                got.append(b, n);
            }
            const char ok[] = "OK 0123456789abcdef0123456789abcdef\r\n";
            [[maybe_unused]] const ssize_t n = ::write(fd, ok, sizeof ok - 1);
            m_kept.push_back(fd);
        }
    }

    int m_listener = -1;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::vector<int> m_kept;
};

} // namespace

class TestSessionBus : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QProcess m_bus;
    QByteArray m_busAddress;
    int m_mute = -1, m_muteAbstract = -1, m_muteTcp = -1, m_full = -1;
    std::vector<int> m_fillers;
    QByteArray m_abstractName, m_fullAddress;
    quint16 m_tcpPort = 0;
    std::unique_ptr<FirstLineOnly> m_firstLine;
    int m_names = 0;

    void pauseBus(bool paused) { ::kill(pid_t(m_bus.processId()), paused ? SIGSTOP : SIGCONT); }
    QByteArray path(const char* name) const { return QFile::encodeName(m_dir.filePath(QString::fromLatin1(name))); }
    QString nextName() { return QStringLiteral("relayed-%1").arg(++m_names); }

private slots:
    void initTestCase()
    {
        SessionBus::setUp();
        QVERIFY(m_dir.isValid());
        // The bus ends with the test, also when it fails hard.
        m_bus.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        m_bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                     QStringLiteral("--print-address"),
                                                     QStringLiteral("--address=unix:path=") + m_dir.filePath("bus")});
        if (!m_bus.waitForStarted(5000))
            QSKIP("no dbus-daemon (package dbus-daemon)");
        QTRY_VERIFY_WITH_TIMEOUT(m_bus.canReadLine(), 10000);
        m_busAddress = m_bus.readLine().trimmed();
        QVERIFY(m_busAddress.startsWith("unix:path="));
        m_mute = listenOn(path("muto"), false);
        m_abstractName = "lurena-muto-" + QByteArray::number(::getpid());
        m_muteAbstract = listenOn(m_abstractName, true);
        m_muteTcp = listenTcp(&m_tcpPort);
        // A queue of one connection, taken by one that is never accepted.
        m_full = listenOn(path("pieno"), false, 0);
        QVERIFY(m_mute >= 0 && m_muteAbstract >= 0 && m_muteTcp >= 0 && m_full >= 0);
        for (int i = 0; i < 4; ++i) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            sockaddr_un a{};
            a.sun_family = AF_UNIX;
            std::strcpy(a.sun_path, path("pieno").constData());
            ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
            m_fillers.push_back(fd);
        }
        m_firstLine = std::make_unique<FirstLineOnly>(path("prima-riga"));
        QVERIFY(m_firstLine->isValid());
    }

    void cleanupTestCase()
    {
        pauseBus(false);
        m_bus.kill();
        m_bus.waitForFinished(5000);
        for (int fd : {m_mute, m_muteAbstract, m_muteTcp, m_full})
            ::close(fd);
        for (int fd : m_fillers)
            ::close(fd);
        m_firstLine.reset();
    }

    void connect_data()
    {
        QTest::addColumn<QByteArray>("address");
        QTest::addColumn<bool>("paused");
        QTest::addColumn<bool>("connected");
        const QByteArray mute = "unix:path=" + path("muto");
        const QByteArray missing = "unix:path=" + path("nessuno");
        const QByteArray tcp = "tcp:host=127.0.0.1,port=" + QByteArray::number(m_tcpPort);
        for (const char* how : {"by address", "as the session bus"}) {
            const auto row = [how](const char* what) -> QTestData& { return QTest::addRow("%s, %s", what, how); };
            row("bus answering") << m_busAddress << false << true;
            row("escaped path") << QByteArray(m_busAddress).replace("/", "%2f") << false << true;
            row("bus paused") << m_busAddress << true << false;
            row("listens, never answers") << mute << false << false;
            row("abstract, never answers") << "unix:abstract=" + m_abstractName << false << false;
            row("tcp, never answers") << tcp << false << false;
            row("queue of connections full") << "unix:path=" + path("pieno") << false << false;
            row("first line answered, then nothing") << "unix:path=" + path("prima-riga") << false << false;
            row("nothing there") << missing << false << false;
            row("nothing there, then the bus") << missing + ";" + m_busAddress << false << true;
            row("autolaunch, then the bus") << "autolaunch:;" + m_busAddress << false << true;
            row("nothing there, then tcp silence") << missing + ";" + tcp << false << false;
            row("disabled") << QByteArray("disabled:") << false << false;
        }
    }

    // Connecting ends, connected where the bus answers; a bus that hangs
    // gets a second at most (here a generous bound: libdbus of its own waits
    // for ever, or 25 s).
    void connect()
    {
        QFETCH(QByteArray, address);
        QFETCH(bool, paused);
        QFETCH(bool, connected);
        const bool asSession = QString::fromLatin1(QTest::currentDataTag()).endsWith(QLatin1String("session bus"));
        const QString name = nextName();
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        pauseBus(paused);
        QElapsedTimer t;
        t.start();
        const QDBusConnection c = asSession
                                      ? QDBusConnection::connectToBus(QDBusConnection::SessionBus, name)
                                      : QDBusConnection::connectToBus(QString::fromLatin1(address), name);
        const qint64 ms = t.elapsed();
        pauseBus(false);
        qInfo("%s: %s after %lld ms", QTest::currentDataTag(), c.isConnected() ? "connected" : "not connected", ms);
        QCOMPARE(c.isConnected(), connected);
        QVERIFY2(ms < 10000, qPrintable(QString::number(ms)));
        if (connected)
            QVERIFY(!c.baseService().isEmpty());
        QDBusConnection::disconnectFromBus(name);
        QCOMPARE(qgetenv("DBUS_SESSION_BUS_ADDRESS"), address); // the environment as it was
    }

    // A bus that hangs costs the wait once: the next connection to it fails
    // soon, until it answers again (the relay listens to the connection it
    // gave up on); then it connects as ever.
    void hungBusOnce()
    {
        // The bus's own address, written in another way: a bus of its own for the relay.
        const QString address = QString::fromLatin1(QByteArray(m_busAddress).replace("/", "%2F"));
        pauseBus(true);
        QElapsedTimer t;
        t.start();
        const bool first = QDBusConnection::connectToBus(address, nextName()).isConnected();
        const qint64 firstMs = t.restart();
        const bool second = QDBusConnection::connectToBus(address, nextName()).isConnected();
        const qint64 secondMs = t.elapsed();
        pauseBus(false);
        qInfo("bus paused: the first connection failed after %lld ms, the second after %lld ms", firstMs, secondMs);
        QVERIFY(!first && !second);
        QVERIFY2(firstMs >= 3500 && firstMs < 10000, qPrintable(QString::number(firstMs)));
        QVERIFY2(secondMs < 1000, qPrintable(QString::number(secondMs)));
        const QString name = nextName();
        QTRY_VERIFY_WITH_TIMEOUT(QDBusConnection::connectToBus(address, name).isConnected()
                                     || (QDBusConnection::disconnectFromBus(name), false),
                                 10000);
        QDBusConnection::disconnectFromBus(name);
    }

    void runtimeFolder_data()
    {
        QTest::addColumn<QString>("runtime");
        QTest::addColumn<bool>("connected");
        QTest::newRow("the user's bus there") << m_dir.path() << true;
        QTest::newRow("no bus there") << m_dir.filePath(QStringLiteral("vuota")) << false;
    }

    // With no address set, the session bus is the one in the runtime folder,
    // as libdbus finds it.
    void runtimeFolder()
    {
        QFETCH(QString, runtime);
        QFETCH(bool, connected);
        QDir().mkpath(runtime);
        const QByteArray keptRuntime = qgetenv("XDG_RUNTIME_DIR");
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        const QString name = nextName();
        const bool got = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name).isConnected();
        QDBusConnection::disconnectFromBus(name);
        if (keptRuntime.isNull())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", keptRuntime);
        QCOMPARE(got, connected);
    }

    // A bus paused after the connection: calls end with NoReply; once it
    // goes on, calls are answered again, each with its own reply (the late
    // ones were dropped).
    void callsWhileHung()
    {
        const QString name = nextName();
        QDBusConnection c = QDBusConnection::connectToBus(QString::fromLatin1(m_busAddress), name);
        QVERIFY(c.isConnected());
        const auto getId = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                          QStringLiteral("/org/freedesktop/DBus"),
                                                          QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId"));
        const QDBusMessage first = c.call(getId);
        QCOMPARE(first.type(), QDBusMessage::ReplyMessage);
        const QString id = first.arguments().value(0).toString();
        QVERIFY(!id.isEmpty());

        pauseBus(true);
        QElapsedTimer t;
        t.start();
        const bool registered = c.interface()->isServiceRegistered(QStringLiteral("org.a11y.Bus"));
        const qint64 firstMs = t.elapsed();
        const QDBusMessage names = c.call(QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListNames")));
        const qint64 bothMs = t.elapsed();
        pauseBus(false);
        qInfo("bus paused: first call ended after %lld ms, the next %lld ms later", firstMs, bothMs - firstMs);
        QVERIFY(!registered);
        QCOMPARE(names.type(), QDBusMessage::ErrorMessage);
        QCOMPARE(names.errorName(), QStringLiteral("org.freedesktop.DBus.Error.NoReply"));
        QVERIFY2(bothMs < 10000, qPrintable(QString::number(bothMs)));

        // The first calls after the bus went on may still find it silent.
        for (int i = 0; i < 100 && c.call(getId).type() != QDBusMessage::ReplyMessage; ++i)
            QTest::qWait(100);
        for (int i = 0; i < 3; ++i) {
            const QDBusMessage again = c.call(getId);
            QCOMPARE(again.type(), QDBusMessage::ReplyMessage);
            QCOMPARE(again.arguments().value(0).toString(), id);
        }
        QVERIFY(c.interface()->isServiceRegistered(c.baseService()));
        QDBusConnection::disconnectFromBus(name);
    }

    void busPausedAWhile_data()
    {
        QTest::addColumn<int>("pausedMs");
        QTest::addColumn<bool>("waiting");
        QTest::newRow("1.5 s, the thread waiting on the call") << 1500 << true;
        QTest::newRow("3 s, the thread waiting on the call") << 3000 << true;
        QTest::newRow("6 s, the thread's event loop turning") << 6000 << false;
    }

    // A bus paused a while after the connection (slow as a whole) answers
    // every call in the end: a call that this thread waits for, within the
    // 4 s it may wait, and one it does not wait for (its event loop turns
    // meanwhile, as Qt asks an input method about keys), however late.
    void busPausedAWhile()
    {
        QFETCH(int, pausedMs);
        QFETCH(bool, waiting);
        const QString name = nextName();
        QDBusConnection c = QDBusConnection::connectToBus(QString::fromLatin1(m_busAddress), name);
        QVERIFY(c.isConnected());
        const auto getId = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                          QStringLiteral("/org/freedesktop/DBus"),
                                                          QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId"));
        QCOMPARE(c.call(getId).type(), QDBusMessage::ReplyMessage);
        pauseBus(true);
        const pid_t bus = pid_t(m_bus.processId());
        std::thread resume([bus, pausedMs] {
            std::this_thread::sleep_for(std::chrono::milliseconds(pausedMs));
            ::kill(bus, SIGCONT);
        });
        QElapsedTimer t;
        t.start();
        QDBusMessage reply;
        if (waiting) {
            reply = c.call(getId);
        } else {
            QDBusPendingCall pending = c.asyncCall(getId);
            QTRY_VERIFY_WITH_TIMEOUT(pending.isFinished(), 20000);
            reply = pending.reply();
        }
        const qint64 ms = t.elapsed();
        resume.join();
        qInfo("bus paused %d ms: %s after %lld ms", pausedMs, qPrintable(reply.errorName()), ms);
        QCOMPARE(reply.errorName(), QString());
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        QVERIFY(ms >= pausedMs - 100);
        QDBusConnection::disconnectFromBus(name);
    }

    void slowService_data()
    {
        QTest::addColumn<double>("late");
        QTest::addColumn<bool>("answered");
        QTest::newRow("0.7 s late") << 0.7 << true;
        QTest::newRow("2 s late") << 2.0 << true;
        QTest::newRow("never") << 60.0 << false;
    }

    // A service that answers late on a bus that answers (a process of its
    // own, package python3-gi): its answer reaches the caller however late; one
    // that does not answer at all is answered for after some seconds, and
    // its next call soon.
    void slowService()
    {
        QFETCH(double, late);
        QFETCH(bool, answered);
        QProcess service;
        service.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        service.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(R"PY(
import sys
from gi.repository import Gio, GLib
c = Gio.DBusConnection.new_for_address_sync(sys.argv[1],
    Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
node = Gio.DBusNodeInfo.new_for_xml('<node><interface name="org.lurena.Lento"><method name="Aspetta">'
    '<arg type="d" direction="in"/><arg type="s" direction="out"/></method></interface></node>')
def call(connection, sender, path, interface, method, parameters, invocation):
    def answer():
        invocation.return_value(GLib.Variant("(s)", ("eccomi",)))
        return False
    GLib.timeout_add(int(parameters.unpack()[0] * 1000), answer)
c.register_object("/", node.interfaces[0], call, None, None)
c.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
    GLib.Variant("(su)", ("org.lurena.Lento", 4)), None, 0, -1, None)
print("ready", flush=True)
GLib.MainLoop().run()
)PY"),
                                                       QString::fromLatin1(m_busAddress)});
        if (!service.waitForStarted(5000))
            QSKIP("no /usr/bin/python3 (package python3-gi)");
        QTRY_VERIFY_WITH_TIMEOUT(service.canReadLine(), 20000);
        QCOMPARE(service.readLine().trimmed(), QByteArray("ready"));

        const QString name = nextName();
        QDBusConnection c = QDBusConnection::connectToBus(QString::fromLatin1(m_busAddress), name);
        QVERIFY(c.isConnected());
        auto wait = QDBusMessage::createMethodCall(QStringLiteral("org.lurena.Lento"), QStringLiteral("/"),
                                                   QStringLiteral("org.lurena.Lento"), QStringLiteral("Aspetta"));
        wait << late;
        QElapsedTimer t;
        t.start();
        const QDBusMessage reply = c.call(wait);
        const qint64 ms = t.elapsed();
        qInfo("a service %.1f s late: %s after %lld ms", late, qPrintable(reply.errorName()), ms);
        if (answered) {
            QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
            QCOMPARE(reply.arguments().value(0).toString(), QStringLiteral("eccomi"));
            QVERIFY(ms >= qint64(late * 1000) - 50);
        } else {
            QCOMPARE(reply.errorName(), QStringLiteral("org.freedesktop.DBus.Error.NoReply"));
            QVERIFY2(ms >= 3500 && ms < 8000, qPrintable(QString::number(ms)));
            // The bus itself still answers at once, and the silent service's
            // next call is answered soon.
            t.restart();
            QVERIFY(c.interface()->isServiceRegistered(QStringLiteral("org.lurena.Lento")));
            QVERIFY2(t.elapsed() < 1000, qPrintable(QString::number(t.elapsed())));
            t.restart();
            QCOMPARE(c.call(wait).errorName(), QStringLiteral("org.freedesktop.DBus.Error.NoReply"));
            QVERIFY2(t.elapsed() < 1000, qPrintable(QString::number(t.elapsed())));
        }
        QDBusConnection::disconnectFromBus(name);
        service.kill();
        service.waitForFinished(5000);
    }
};

QTEST_GUILESS_MAIN(TestSessionBus)
#include "tst_SessionBus.moc"
