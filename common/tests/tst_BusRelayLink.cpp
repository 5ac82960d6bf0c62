// SPDX-License-Identifier: GPL-3.0-or-later
#include "BusMessage.h"
#include "BusRelayLink.h"

#include <QtTest>

#include <dlfcn.h>

// The relay's link between the program's connection and its bus, fed bytes
// and times by hand: the handshake passed on line by line (unix file
// descriptors refused here), each answer of the bus given its time; the
// messages passed on whole; a call the window waits for left unanswered 4 s
// answered here with the error libdbus gives a call that times out, by a bus
// found silent (asked by a Ping of the relay's own, one at a time and one a
// second) or a silent service, the late reply dropped; a call nothing waits
// for, and a slow service's or slow bus's reply, passed on however late; a
// bus that has gone answered for (a key not taken by an input method); and a
// link that cannot go on ended.  The messages of the tests, and the relay's
// own replies, are read by libdbus itself too (the library the programs use).
namespace {

// libdbus, reached at run time (no headers of it are installed).
struct LibDBus
{
    void* handle = dlopen("libdbus-1.so.3", RTLD_NOW);
    template<typename F>
    F get(const char* name) const
    {
        return handle ? reinterpret_cast<F>(dlsym(handle, name)) : nullptr;
    }
    // A message of bytes as libdbus reads it: its type, serial, reply
    // serial and error name ("" when none); type 0 when it refuses it.
    struct Read
    {
        int type = 0;
        quint32 serial = 0, replySerial = 0;
        QByteArray errorName, signature, member, destination;
        bool boolean = true; // the argument of a reply that gives one boolean
    };
    Read demarshal(const std::string& bytes) const
    {
        Read r;
        alignas(void*) char error[64] = {};
        const auto init = get<void (*)(void*)>("dbus_error_init");
        const auto free = get<void (*)(void*)>("dbus_error_free");
        const auto fromBytes = get<void* (*)(const char*, int, void*)>("dbus_message_demarshal");
        const auto type = get<int (*)(void*)>("dbus_message_get_type");
        const auto serial = get<quint32 (*)(void*)>("dbus_message_get_serial");
        const auto replySerial = get<quint32 (*)(void*)>("dbus_message_get_reply_serial");
        const auto errorName = get<const char* (*)(void*)>("dbus_message_get_error_name");
        const auto signature = get<const char* (*)(void*)>("dbus_message_get_signature");
        const auto member = get<const char* (*)(void*)>("dbus_message_get_member");
        const auto destination = get<const char* (*)(void*)>("dbus_message_get_destination");
        const auto unref = get<void (*)(void*)>("dbus_message_unref");
        const auto arguments = get<unsigned (*)(void*, void*, int, ...)>("dbus_message_get_args");
        init(error);
        void* m = fromBytes(bytes.data(), int(bytes.size()), error);
        free(error);
        if (!m)
            return r;
        if (QByteArray(signature(m)) == "b") {
            quint32 value = 2;
            init(error);
            if (arguments(m, error, int('b'), &value, 0))
                r.boolean = value != 0;
            free(error);
        }
        r.type = type(m);
        r.serial = serial(m);
        r.replySerial = replySerial(m);
        r.errorName = errorName(m) ? errorName(m) : "";
        r.signature = signature(m);
        r.member = member(m) ? member(m) : "";
        r.destination = destination(m) ? destination(m) : "";
        unref(m);
        return r;
    }
};

// A message as a bus or libdbus writes it, in either byte order: a call
// (path, member, destination), a reply (a sender before the reply serial),
// an error (its name too), or a signal.  No body.
std::string message(char order, quint8 type, quint8 flags, quint32 serial, quint32 replySerial = 0,
                    const std::string& destination = "org.freedesktop.DBus",
                    const std::string& interface = "org.freedesktop.DBus", const std::string& member = "Hello")
{
    std::string m;
    const auto u32 = [&m, order](quint32 v) {
        for (int i = 0; i < 4; ++i)
            m += char(order == 'l' ? (v >> (8 * i)) & 0xff : (v >> (8 * (3 - i))) & 0xff);
    };
    const auto pad = [&m](size_t to) {
        while (m.size() % to)
            m += '\0';
    };
    const auto field = [&](quint8 code, char sigType, const std::string& text, quint32 number) {
        pad(8);
        m += char(code);
        m += '\1';
        m += sigType;
        m += '\0';
        pad(4);
        if (sigType == 'u') {
            u32(number);
        } else {
            u32(quint32(text.size()));
            m += text;
            m += '\0';
        }
    };
    m += order;
    m += char(type);
    m += char(flags);
    m += '\1';
    u32(0); // no body
    u32(serial);
    u32(0); // fields' length, below
    if (type == BusMessage::MethodCall || type == BusMessage::Signal) {
        field(1, 'o', "/org/freedesktop/DBus", 0);
        field(2, 's', interface, 0);
        field(3, 's', type == BusMessage::Signal ? "NameAcquired" : member, 0);
    }
    if (type == BusMessage::MethodCall)
        field(6, 's', destination, 0);
    if (type == BusMessage::MethodReturn || type == BusMessage::Error) {
        field(7, 's', "org.freedesktop.DBus", 0);
        if (type == BusMessage::Error)
            field(4, 's', "org.freedesktop.DBus.Error.Failed", 0);
        field(5, 'u', std::string(), replySerial);
    }
    const auto fields = quint32(m.size() - 16);
    for (int i = 0; i < 4; ++i)
        m[12 + i] = char(order == 'l' ? (fields >> (8 * i)) & 0xff : (fields >> (8 * (3 - i))) & 0xff);
    pad(8);
    return m;
}

std::string call(quint32 serial, quint8 flags = 0)
{
    return message('l', BusMessage::MethodCall, flags, serial);
}

std::string callTo(const std::string& destination, quint32 serial)
{
    return message('l', BusMessage::MethodCall, 0, serial, 0, destination);
}

// An input method's question about a key, as Qt asks ibus.
std::string keyQuestion(quint32 serial)
{
    return message('l', BusMessage::MethodCall, 0, serial, 0, "org.freedesktop.IBus",
                   "org.freedesktop.IBus.InputContext", "ProcessKeyEvent");
}

std::string replyTo(quint32 serial, quint32 own = 900)
{
    return message('l', BusMessage::MethodReturn, 1, own, serial);
}

// Feeds bytes in pieces of the given size (0: whole).
void feed(BusRelayLink& link, bool fromBus, const std::string& bytes, int piece, qint64 now)
{
    const size_t step = piece > 0 ? size_t(piece) : std::max<size_t>(1, bytes.size());
    for (size_t at = 0; at < bytes.size(); at += step) {
        const std::string_view part = std::string_view(bytes).substr(at, step);
        if (fromBus)
            link.fromBus(part, now);
        else
            link.fromProgram(part, now);
    }
}

std::string take(std::string_view bytes)
{
    return std::string(bytes);
}

std::string takeProgram(BusRelayLink& link)
{
    std::string s = take(link.toProgram());
    link.sentToProgram(s.size());
    return s;
}

std::string takeBus(BusRelayLink& link)
{
    std::string s = take(link.toBus());
    link.sentToBus(s.size());
    return s;
}

// The messages in bytes, read one after the other.
QList<BusMessage::Header> messages(const std::string& bytes)
{
    QList<BusMessage::Header> list;
    std::string_view rest(bytes);
    BusMessage::Header h;
    while (BusMessage::read(rest, &h) == BusMessage::Framing::Complete) {
        list.append(h);
        rest.remove_prefix(h.length);
    }
    if (!rest.empty())
        list.append(BusMessage::Header{}); // something left that is no message
    return list;
}

const std::string auth("\0AUTH EXTERNAL 30\r\n", 19);
const std::string ok = "OK 0123456789abcdef0123456789abcdef\r\n";

// A link through its handshake up to the bus's first message (the answer
// to the Hello, serial 1): at time 0, everything answered at once.
void establish(BusRelayLink& link)
{
    link.fromProgram(auth, 0);
    link.fromBus(ok, 0);
    link.fromProgram("BEGIN\r\n" + call(1), 0);
    link.fromBus(message('l', BusMessage::MethodReturn, 1, 1, 1), 0);
    takeProgram(link);
    takeBus(link);
}

} // namespace

class TestBusRelayLink : public QObject
{
    Q_OBJECT

    LibDBus m_libdbus;

private slots:
    void initTestCase()
    {
        if (!m_libdbus.handle)
            QSKIP("libdbus-1.so.3 is not installed");
    }

    void framing_data()
    {
        QTest::addColumn<char>("order");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("flags");
        QTest::addColumn<quint32>("serial");
        QTest::addColumn<quint32>("replySerial");
        QTest::newRow("call") << 'l' << int(BusMessage::MethodCall) << 0 << 7u << 0u;
        QTest::newRow("call, no reply wanted") << 'l' << int(BusMessage::MethodCall) << 1 << 8u << 0u;
        QTest::newRow("reply") << 'l' << int(BusMessage::MethodReturn) << 1 << 9u << 7u;
        QTest::newRow("reply, big-endian") << 'B' << int(BusMessage::MethodReturn) << 1 << 0x01020304u << 0x0a0b0c0du;
        QTest::newRow("error, big-endian") << 'B' << int(BusMessage::Error) << 1 << 3u << 70000u;
        QTest::newRow("signal") << 'l' << int(BusMessage::Signal) << 0 << 2u << 0u;
    }

    // The framing read as libdbus reads the same bytes.
    void framing()
    {
        QFETCH(char, order);
        QFETCH(int, type);
        QFETCH(int, flags);
        QFETCH(quint32, serial);
        QFETCH(quint32, replySerial);
        const std::string m = message(order, quint8(type), quint8(flags), serial, replySerial);
        const LibDBus::Read libdbus = m_libdbus.demarshal(m);
        QCOMPARE(libdbus.type, type);
        BusMessage::Header h;
        QCOMPARE(BusMessage::read(m + "more", &h), BusMessage::Framing::Complete);
        QCOMPARE(h.length, m.size());
        QCOMPARE(int(h.type), type);
        QCOMPARE(int(h.flags), flags);
        QCOMPARE(h.serial, libdbus.serial);
        QCOMPARE(h.replySerial, libdbus.replySerial);
        for (size_t n = 0; n < m.size(); ++n)
            QCOMPARE(BusMessage::read(std::string_view(m).substr(0, n), &h), BusMessage::Framing::Partial);
    }

    void brokenFraming_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("no byte-order mark") << QByteArray("x\1\0\1", 4);
        QTest::newRow("body past the limit") << QByteArray("l\1\0\1\0\0\0\x09\1\0\0\0\0\0\0\0", 16);
        QTest::newRow("fields past the limit") << QByteArray("l\1\0\1\0\0\0\0\1\0\0\0\0\0\0\x05", 16);
        QTest::newRow("both just under, together past") << QByteArray("B\1\0\1\x07\xff\xff\x00\0\0\0\1\x03\xff\xff\xf0", 16);
    }

    void brokenFraming()
    {
        QFETCH(QByteArray, bytes);
        BusMessage::Header h;
        QCOMPARE(BusMessage::read(std::string_view(bytes.constData(), size_t(bytes.size())), &h),
                 BusMessage::Framing::Broken);
    }

    // The relay's own error reply is a message libdbus takes: an error
    // NoReply to the call, with its text.
    void errorReply()
    {
        const std::string m = BusMessage::errorReply(5, 123456, "org.freedesktop.DBus.Error.NoReply", "no answer");
        const LibDBus::Read r = m_libdbus.demarshal(m);
        QCOMPARE(r.type, int(BusMessage::Error));
        QCOMPARE(r.serial, 5u);
        QCOMPARE(r.replySerial, 123456u);
        QCOMPARE(r.errorName, QByteArray("org.freedesktop.DBus.Error.NoReply"));
        QCOMPARE(r.signature, QByteArray("s"));
    }

    void handshake_data()
    {
        QTest::addColumn<int>("piece");
        QTest::newRow("whole") << 0;
        QTest::newRow("a byte at a time") << 1;
        QTest::newRow("seven bytes at a time") << 7;
    }

    // The handshake passed on as it is, but for the request to pass unix file
    // descriptors, refused here; then the messages both ways.
    void handshake()
    {
        QFETCH(int, piece);
        BusRelayLink link(0);
        feed(link, false, auth, piece, 0);
        QCOMPARE(takeBus(link), auth);
        feed(link, true, ok, piece, 1);
        QCOMPARE(takeProgram(link), ok);
        feed(link, false, "NEGOTIATE_UNIX_FD\r\n", piece, 2);
        QCOMPARE(takeProgram(link), std::string("ERROR\r\n"));
        QCOMPARE(takeBus(link), std::string());
        const std::string hello = call(1);
        feed(link, false, "BEGIN\r\n" + hello, piece, 3);
        QCOMPARE(takeBus(link), "BEGIN\r\n" + hello);
        const std::string answer = message('B', BusMessage::MethodReturn, 1, 1, 1)
                                   + message('l', BusMessage::Signal, 1, 2);
        feed(link, true, answer, piece, 4);
        QCOMPARE(takeProgram(link), answer);
        QCOMPARE(link.callsWaiting(), size_t(0));
        QVERIFY(!link.ended());
        QCOMPARE(link.nextDeadline(), qint64(-1));
    }

    // A client that asks for unix file descriptors before the bus has
    // answered its authentication gets the answers in the order asked.
    void handshakeInOrder()
    {
        BusRelayLink link(0);
        link.fromProgram(auth + "NEGOTIATE_UNIX_FD\r\n", 0);
        QCOMPARE(takeProgram(link), std::string());
        link.fromBus(ok, 1);
        QCOMPARE(takeProgram(link), ok + "ERROR\r\n");
    }

    void handshakeSilence_data()
    {
        QTest::addColumn<bool>("authAnswered");
        QTest::addColumn<qint64>("deadline");
        QTest::newRow("no answer to the authentication") << false << qint64(5000);
        QTest::newRow("no answer to the Hello") << true << qint64(5400);
    }

    // A bus that stops answering in the handshake: 4 s after the line or
    // the Hello that it leaves unanswered was sent the link ends, not a
    // moment before, and the program gets nothing more (no error reply to
    // its Hello: libdbus sees the connection fail as a whole).
    void handshakeSilence()
    {
        QFETCH(bool, authAnswered);
        QFETCH(qint64, deadline);
        BusRelayLink link(1000);
        link.fromProgram(auth, 1000);
        if (authAnswered) {
            link.fromBus(ok, 1100);
            link.fromProgram("BEGIN\r\n" + call(1), 1400);
        }
        takeProgram(link);
        QCOMPARE(link.nextDeadline(), deadline);
        link.tick(deadline - 1);
        QVERIFY(!link.ended());
        QCOMPARE(takeProgram(link), std::string());
        link.tick(deadline);
        QVERIFY(link.ended());
        QCOMPARE(takeProgram(link), std::string());
    }

    // A bus that takes almost the whole time for each of its answers in the
    // handshake: the connection is made.
    void handshakeSlow()
    {
        BusRelayLink link(0);
        link.fromProgram(auth, 0);
        link.tick(3990);
        link.fromBus(ok, 3990);
        link.fromProgram("NEGOTIATE_UNIX_FD\r\nBEGIN\r\n" + call(1), 4000);
        link.tick(7990);
        const std::string answer = message('l', BusMessage::MethodReturn, 1, 1, 1);
        link.fromBus(answer, 7990);
        QVERIFY(!link.ended());
        QCOMPARE(takeProgram(link), ok + "ERROR\r\n" + answer);
        QCOMPARE(link.nextDeadline(), qint64(-1));
    }

    // A bus that refuses the Hello: the link ends rather than pass the error on.
    void helloRefused()
    {
        BusRelayLink link(0);
        link.fromProgram(auth, 0);
        link.fromBus(ok, 0);
        link.fromProgram("BEGIN\r\n" + call(1), 0);
        takeProgram(link);
        link.fromBus(message('l', BusMessage::Error, 1, 1, 1), 1);
        QVERIFY(link.ended());
        QCOMPARE(takeProgram(link), std::string());
    }

    void unanswered_data()
    {
        QTest::addColumn<char>("order");
        QTest::addColumn<int>("replyType");
        QTest::newRow("reply") << 'l' << int(BusMessage::MethodReturn);
        QTest::newRow("reply, big-endian") << 'B' << int(BusMessage::MethodReturn);
        QTest::newRow("error") << 'l' << int(BusMessage::Error);
    }

    // A bus that says nothing while the window waits: once the call has
    // waited probeMs the relay asks the bus itself (a Ping of its own, which
    // libdbus reads), once; the bus silent for the whole serviceAnswerMs, the
    // call gets an error reply (libdbus takes it as the call's), the bus's
    // late reply is dropped, and what else the bus says still comes through.
    // Meanwhile the next call gets a tenth of a second, until the bus says
    // something again; the reply to the relay's Ping never reaches the
    // program.
    void unanswered()
    {
        QFETCH(char, order);
        QFETCH(int, replyType);
        BusRelayLink link(0);
        establish(link);
        link.fromProgram(call(2), 1000);
        QCOMPARE(link.nextDeadline(), qint64(1200));
        link.tick(1199);
        QCOMPARE(takeBus(link), call(2));
        link.tick(1200);
        const std::string ping = takeBus(link);
        const LibDBus::Read p = m_libdbus.demarshal(ping);
        QCOMPARE(p.type, int(BusMessage::MethodCall));
        QCOMPARE(p.member, QByteArray("Ping"));
        QCOMPARE(p.destination, QByteArray("org.freedesktop.DBus"));
        QVERIFY(p.serial > 0x7fffffffu);
        QCOMPARE(link.nextDeadline(), qint64(5000));
        for (qint64 t = 1200; t < 5000; t += 50)
            link.tick(t);
        QCOMPARE(takeProgram(link), std::string());
        QCOMPARE(takeBus(link), std::string()); // one Ping waits at a time
        link.tick(5000);
        const std::string error = takeProgram(link);
        const LibDBus::Read r = m_libdbus.demarshal(error);
        QCOMPARE(r.type, int(BusMessage::Error));
        QCOMPARE(r.replySerial, 2u);
        QCOMPARE(r.errorName, QByteArray("org.freedesktop.DBus.Error.NoReply"));

        link.fromProgram(call(3), 5050);
        QCOMPARE(link.nextDeadline(), qint64(5150));
        link.tick(5150);
        const QList<BusMessage::Header> soon = messages(takeProgram(link));
        QCOMPARE(soon.size(), 1);
        QCOMPARE(soon[0].replySerial, 3u);

        const std::string signal = message(order, BusMessage::Signal, 0, 40);
        link.fromBus(message(order, quint8(replyType), 1, 41, 2) + signal + message(order, quint8(replyType), 1, 42, 3)
                         + message(order, BusMessage::MethodReturn, 1, 43, p.serial),
                     8000);
        QCOMPARE(takeProgram(link), signal);

        // The bus is back: a call gets its whole time, and its reply.
        link.fromProgram(call(4), 8100);
        QCOMPARE(takeProgram(link), std::string());
        link.tick(11000);
        QCOMPARE(takeProgram(link), std::string());
        const std::string reply = message(order, quint8(replyType), 1, 44, 4);
        link.fromBus(reply, 11100);
        QCOMPARE(takeProgram(link), reply);
        QCOMPARE(link.nextDeadline(), qint64(-1));
        QVERIFY(!link.ended());
        QVERIFY(takeBus(link).starts_with(call(3) + call(4)));
    }

    // A call made while the bus was silent gets its whole time once the bus
    // says anything again.
    void silenceEnds()
    {
        BusRelayLink link(0);
        establish(link);
        link.fromProgram(call(2), 1000);
        link.tick(1200);
        link.tick(5000);
        QCOMPARE(messages(takeProgram(link)).size(), 1);
        link.fromProgram(call(3), 5100);
        QCOMPARE(link.nextDeadline(), qint64(5200));
        const std::string signal = message('l', BusMessage::Signal, 0, 40);
        link.fromBus(signal, 5150);
        QCOMPARE(takeProgram(link), signal);
        link.tick(5200);
        QCOMPARE(takeProgram(link), std::string());
        const std::string reply = message('l', BusMessage::MethodReturn, 1, 41, 3);
        link.fromBus(reply, 8000);
        QCOMPARE(takeProgram(link), reply);
    }

    void windowTurns_data()
    {
        QTest::addColumn<QByteArray>("kind");
        QTest::newRow("a call") << QByteArray("call");
        QTest::newRow("a question about a key") << QByteArray("key");
    }

    // Calls made while the window's thread turns (nothing waits for them)
    // are never answered here, nor is the bus asked: their replies reach the
    // program however late, even after a wait of the window on something
    // else.  Once the window waits, a call gets its whole time from then.
    void windowTurns()
    {
        QFETCH(QByteArray, kind);
        BusRelayLink link(0);
        establish(link);
        link.windowWaits(std::nullopt);
        link.fromProgram(kind == "key" ? keyQuestion(2) : call(2), 1000);
        QCOMPARE(link.nextDeadline(), qint64(-1));
        for (qint64 t = 1000; t <= 9000; t += 100)
            link.tick(t);
        QCOMPARE(takeProgram(link), std::string());
        QCOMPARE(messages(takeBus(link)).size(), 1); // no Ping
        link.windowWaits(9000);
        QCOMPARE(link.nextDeadline(), qint64(9200));
        link.tick(9200); // a Ping
        link.fromProgram(call(3), 9500);
        QCOMPARE(messages(takeBus(link)).size(), 2);
        const std::string late = replyTo(2, 50);
        link.fromBus(late, 12000);
        QCOMPARE(takeProgram(link), late);
        link.windowWaits(std::nullopt);
        link.tick(13600);
        QCOMPARE(takeProgram(link), std::string());
        link.windowWaits(13600);
        QCOMPARE(link.nextDeadline(), qint64(17600));
        link.tick(17599);
        QCOMPARE(takeProgram(link), std::string());
        link.tick(17600);
        const LibDBus::Read r = m_libdbus.demarshal(takeProgram(link));
        QCOMPARE(r.replySerial, 3u);
        QCOMPARE(r.errorName, QByteArray("org.freedesktop.DBus.Error.NoReply"));
    }

    void slowService_data()
    {
        QTest::addColumn<int>("late");
        QTest::addColumn<bool>("wholeBus");
        for (const int late : {300, 700, 2000, 3900}) {
            QTest::addRow("the service %d ms late", late) << late << false;
            QTest::addRow("the bus %d ms late, the Ping too", late) << late << true;
        }
    }

    // A service that answers late on a bus that answers, or the whole bus
    // late, while the window waits: its reply, however late within
    // serviceAnswerMs, reaches the program, and the relay answers nothing
    // itself; the bus is asked whether it lives, at most once a second and
    // one Ping at a time, and its answers stay with the relay.
    void slowService()
    {
        QFETCH(int, late);
        QFETCH(bool, wholeBus);
        BusRelayLink link(0);
        establish(link);
        link.fromProgram(callTo("org.a11y.Bus", 2), 1000);
        QCOMPARE(takeBus(link), callTo("org.a11y.Bus", 2));
        QList<std::pair<qint64, std::string>> pingReplies;
        int pings = 0;
        for (qint64 t = 1000; t < 1000 + late; t += 10) {
            while (!pingReplies.isEmpty() && pingReplies.first().first <= t)
                link.fromBus(pingReplies.takeFirst().second, t);
            link.tick(t);
            for (const BusMessage::Header& h : messages(takeBus(link))) {
                ++pings;
                pingReplies.append({t + (wholeBus ? late : 5), replyTo(h.serial, 100 + quint32(pings))});
            }
            QCOMPARE(takeProgram(link), std::string());
        }
        // (The bus late as a whole answers the first Ping after the call's reply.)
        const int expected = wholeBus ? 1 : (late - 200 + 999) / 1000;
        QCOMPARE(pings, expected);
        const std::string reply = replyTo(2, 99);
        link.fromBus(reply, 1000 + late);
        QCOMPARE(takeProgram(link), reply);
        for (const auto& [at, bytes] : pingReplies)
            link.fromBus(bytes, std::max<qint64>(at, 1000 + late));
        QCOMPARE(takeProgram(link), std::string());
        QCOMPARE(link.nextDeadline(), qint64(-1));
        QVERIFY(!link.ended());
    }

    // A service that never answers, on a bus that does: its call is answered
    // here after serviceAnswerMs, its next call after a tenth of a second,
    // while calls to others keep their whole time; a reply from it, however
    // late, gives its calls their whole time again.
    void hungService()
    {
        BusRelayLink link(0);
        establish(link);
        const auto run = [&](qint64 from, qint64 to) {
            for (qint64 t = from; t <= to; t += 10) {
                link.tick(t);
                for (const BusMessage::Header& h : messages(takeBus(link)))
                    if (h.serial > 0x7fffffffu)
                        link.fromBus(replyTo(h.serial), t + 1);
            }
        };
        link.fromProgram(callTo("org.a11y.Bus", 2), 1000);
        run(1000, 4990);
        QCOMPARE(takeProgram(link), std::string());
        run(5000, 5000);
        const LibDBus::Read r = m_libdbus.demarshal(takeProgram(link));
        QCOMPARE(r.replySerial, 2u);
        QCOMPARE(r.errorName, QByteArray("org.freedesktop.DBus.Error.NoReply"));

        link.fromProgram(callTo("org.a11y.Bus", 3) + callTo("org.example.Other", 4), 5100);
        run(5100, 5200);
        const QList<BusMessage::Header> soon = messages(takeProgram(link));
        QCOMPARE(soon.size(), 1);
        QCOMPARE(soon[0].replySerial, 3u);
        run(5210, 9000);
        QCOMPARE(takeProgram(link), std::string());
        link.fromBus(replyTo(4), 9000);
        QCOMPARE(takeProgram(link), replyTo(4));

        link.fromBus(replyTo(2), 9100); // the service answers at last: dropped
        QCOMPARE(takeProgram(link), std::string());
        link.fromProgram(callTo("org.a11y.Bus", 5), 9200);
        run(9200, 13000);
        QCOMPARE(takeProgram(link), std::string());
        link.fromBus(replyTo(5), 13000);
        QCOMPARE(takeProgram(link), replyTo(5));
    }

    void busEnds_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("the bus closes") << 0;
        QTest::newRow("the bus closes in the middle of a message") << 1;
        QTest::newRow("the bus sends garbage") << 2;
        QTest::newRow("the bus silent, then closes") << 3;
    }

    // The bus's side ending after its first message: every call still
    // waiting is answered Disconnected (not those already answered), the
    // program's side goes on, and each later call is answered so at once;
    // nothing more goes to the bus.  The program's side closing ends the
    // link.
    void busEnds()
    {
        QFETCH(int, how);
        BusRelayLink link(0);
        establish(link);
        link.fromProgram(call(2) + call(3) + call(4), 100);
        link.fromBus(replyTo(3), 110);
        QCOMPARE(takeProgram(link), replyTo(3));
        QList<quint32> expected{2, 4};
        switch (how) {
        case 0:
            link.busEnded("the bus closed the connection");
            break;
        case 1:
            link.fromBus(replyTo(2).substr(0, 20), 120);
            link.busEnded("the bus closed the connection");
            break;
        case 2:
            link.fromBus("garbage!garbage!", 120);
            break;
        case 3:
            link.tick(310);
            link.tick(4100);
            QCOMPARE(messages(takeProgram(link)).size(), 2);
            link.fromProgram(call(5), 4150);
            link.busEnded("the bus closed the connection");
            expected = {5};
            break;
        }
        QVERIFY(!link.ended());
        QVERIFY(link.busGone());
        QList<quint32> answered;
        for (const BusMessage::Header& h : messages(takeProgram(link)))
            answered.append(h.replySerial);
        QCOMPARE(answered, expected);
        takeBus(link);

        link.fromProgram(call(6) + call(7, BusMessage::noReplyExpected) + message('l', BusMessage::Signal, 0, 8), 5000);
        const std::string later = takeProgram(link);
        const LibDBus::Read r = m_libdbus.demarshal(later);
        QCOMPARE(r.replySerial, 6u);
        QCOMPARE(r.errorName, QByteArray("org.freedesktop.DBus.Error.Disconnected"));
        QCOMPARE(messages(later).size(), 1);
        QCOMPARE(takeBus(link), std::string());
        QCOMPARE(link.nextDeadline(), qint64(-1));
        link.tick(100000);
        QCOMPARE(takeProgram(link), std::string());

        link.end("the program closed the connection");
        QVERIFY(link.ended());
    }

    // An input method's questions about keys, on a bus that has gone: the
    // key is not taken (a reply "false", read so by libdbus), so that Qt
    // gives it to the window as without an input method; those still waiting
    // as the bus goes, and those asked later, in order, while other calls
    // get Disconnected.
    void keysOnAGoneBus()
    {
        BusRelayLink link(0);
        establish(link);
        link.windowWaits(std::nullopt);
        link.fromProgram(keyQuestion(2) + keyQuestion(3), 100);
        link.fromBus(replyTo(2), 110);
        QCOMPARE(takeProgram(link), replyTo(2));
        link.fromBus(replyTo(3).substr(0, 20), 120);
        link.busEnded("the bus closed the connection");
        link.fromProgram(keyQuestion(4) + call(5) + keyQuestion(6), 200);
        QList<quint32> answered;
        std::string_view rest;
        const std::string all = takeProgram(link);
        rest = all;
        for (const BusMessage::Header& h : messages(all)) {
            const LibDBus::Read r = m_libdbus.demarshal(std::string(rest.substr(0, h.length)));
            rest.remove_prefix(h.length);
            answered.append(r.replySerial);
            if (r.replySerial == 5) {
                QCOMPARE(r.errorName, QByteArray("org.freedesktop.DBus.Error.Disconnected"));
            } else {
                QCOMPARE(r.type, int(BusMessage::MethodReturn));
                QCOMPARE(r.signature, QByteArray("b"));
                QCOMPARE(r.boolean, false);
            }
        }
        QCOMPARE(answered, QList<quint32>({3, 4, 5, 6}));
    }

    // Before the bus's first message (the reply to the Hello) nothing is
    // answered: the connection fails as a whole.
    void endsInHello()
    {
        BusRelayLink link(0);
        link.fromProgram(auth, 0);
        link.fromBus(ok, 0);
        link.fromProgram("BEGIN\r\n" + call(1), 0);
        takeProgram(link);
        link.fromBus(replyTo(1).substr(0, 30), 10);
        link.busEnded("the bus closed the connection");
        QVERIFY(link.ended());
        QCOMPARE(takeProgram(link), std::string());
    }

    // The errors given as the bus's side ends are read by libdbus.
    void disconnectedReadable()
    {
        BusRelayLink link(0);
        establish(link);
        link.fromProgram(call(7), 100);
        link.busEnded("the bus closed the connection");
        const LibDBus::Read r = m_libdbus.demarshal(takeProgram(link));
        QCOMPARE(r.type, int(BusMessage::Error));
        QCOMPARE(r.replySerial, 7u);
        QCOMPARE(r.errorName, QByteArray("org.freedesktop.DBus.Error.Disconnected"));
        QCOMPARE(r.signature, QByteArray("s"));
    }

    // A call that wants no reply, and a signal, wait for nothing.
    void noReplyWanted()
    {
        BusRelayLink link(0);
        establish(link);
        link.fromProgram(call(2, BusMessage::noReplyExpected) + message('l', BusMessage::Signal, 0, 3), 10);
        QCOMPARE(link.nextDeadline(), qint64(-1));
        link.tick(100000);
        QCOMPARE(takeProgram(link), std::string());
    }

    void ends_data()
    {
        QTest::addColumn<QByteArray>("program");
        QTest::addColumn<QByteArray>("bus");
        QTest::addColumn<QString>("reason");
        const QByteArray a(auth.data(), qsizetype(auth.size()));
        const QByteArray begun = a + "BEGIN\r\n";
        QTest::newRow("no credentials byte") << QByteArray("AUTH EXTERNAL 30\r\n") << QByteArray() << "credentials";
        QTest::newRow("the bus speaks unasked") << QByteArray() << QByteArray("OK 00\r\n") << "not asked";
        QTest::newRow("another bus's id") << a << QByteArray("OK ffffffff\r\n") << "id";
        QTest::newRow("a handshake line without end") << a << QByteArray(20000, 'x') << "too long";
        QTest::newRow("the program's bytes no message") << begun + "garbage!garbage!" << QByteArray() << "not a message";
        QTest::newRow("the bus's bytes no message")
            << begun << QByteArray(ok.data(), qsizetype(ok.size())) + "garbage!garbage!" << "not a message";
    }

    // A link that cannot go on ends, and says why.
    void ends()
    {
        QFETCH(QByteArray, program);
        QFETCH(QByteArray, bus);
        QFETCH(QString, reason);
        BusRelayLink link(0);
        link.expectGuid("0123456789abcdef0123456789abcdef");
        link.fromProgram(std::string_view(program.constData(), size_t(program.size())), 1);
        link.fromBus(std::string_view(bus.constData(), size_t(bus.size())), 2);
        QVERIFY(link.ended());
        QVERIFY2(QString::fromStdString(link.endReason()).contains(reason), link.endReason().c_str());
        QCOMPARE(link.nextDeadline(), qint64(-1));
    }

    // What the bus does not take piles up only to the limit (then the bus
    // counts as gone, and nothing more is kept for it); what the program
    // does not take stops the bus being read.
    void queueLimits()
    {
        BusRelayLink::Limits limits;
        limits.maxQueued = 1000;
        BusRelayLink link(0, limits);
        establish(link);
        for (quint32 serial = 10; serial < 40 && !link.busGone(); ++serial)
            link.fromProgram(message('l', BusMessage::Signal, 0, serial), 1);
        QVERIFY(link.busGone());
        QVERIFY(link.toBus().empty());
        for (quint32 serial = 40; serial < 100; ++serial)
            link.fromProgram(message('l', BusMessage::Signal, 0, serial), 1);
        QVERIFY(link.toBus().empty());

        BusRelayLink other(0, limits);
        establish(other);
        QVERIFY(other.takesFromBus());
        for (quint32 serial = 10; serial < 40; ++serial)
            other.fromBus(message('l', BusMessage::Signal, 0, serial), 1);
        QVERIFY(!other.takesFromBus());
        takeProgram(other);
        QVERIFY(other.takesFromBus());
        QVERIFY(!other.ended());
    }
};

QTEST_GUILESS_MAIN(TestBusRelayLink)
#include "tst_BusRelayLink.moc"
