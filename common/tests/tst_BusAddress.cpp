// SPDX-License-Identifier: GPL-3.0-or-later
#include "BusAddress.h"

#include <QtTest>

// D-Bus address lists as a client reads them: the kinds it reaches by
// itself over a socket, their keys with the escapes undone, and everything
// else (servers' addresses, autolaunch, broken entries) known as unknown.
class TestBusAddress : public QObject
{
    Q_OBJECT

    static QString describe(const BusAddress& a)
    {
        QString s;
        switch (a.kind) {
        case BusAddress::Kind::UnixPath:
            s = QStringLiteral("path:") + QString::fromStdString(a.path);
            break;
        case BusAddress::Kind::UnixAbstract:
            s = QStringLiteral("abstract:") + QString::fromStdString(a.path);
            break;
        case BusAddress::Kind::Tcp:
        case BusAddress::Kind::NonceTcp:
            s = QString::fromLatin1(a.kind == BusAddress::Kind::Tcp ? "tcp:" : "nonce-tcp:")
                + QString::fromStdString(a.host + ":" + a.port);
            if (!a.family.empty())
                s += QStringLiteral(":") + QString::fromStdString(a.family);
            if (!a.nonceFile.empty())
                s += QStringLiteral(" nonce ") + QString::fromStdString(a.nonceFile);
            break;
        case BusAddress::Kind::Unknown:
            s = QStringLiteral("unknown");
            break;
        }
        if (!a.guid.empty())
            s += QStringLiteral(" guid ") + QString::fromStdString(a.guid);
        return s;
    }

private slots:
    void parseList_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("runtime");
        QTest::addColumn<QString>("entries");
        QTest::newRow("path") << "unix:path=/run/user/1000/bus" << "" << "path:/run/user/1000/bus";
        QTest::newRow("escaped, with guid") << "unix:path=/tmp/a%20b%2c%3b,guid=0123abcd" << ""
                                            << "path:/tmp/a b,; guid 0123abcd";
        QTest::newRow("abstract") << "unix:abstract=/tmp/dbus-Xyz" << "" << "abstract:/tmp/dbus-Xyz";
        QTest::newRow("runtime folder") << "unix:runtime=yes" << "/run/user/5" << "path:/run/user/5/bus";
        QTest::newRow("runtime folder unknown") << "unix:runtime=yes" << "" << "unknown";
        QTest::newRow("server only") << "unix:tmpdir=/tmp" << "" << "unknown";
        QTest::newRow("path and abstract") << "unix:path=/a,abstract=b" << "" << "unknown";
        QTest::newRow("key twice") << "unix:path=/a,path=/b" << "" << "unknown";
        QTest::newRow("broken escape") << "unix:path=/a%zz" << "" << "unknown";
        QTest::newRow("escape cut short") << "unix:path=/a%2" << "" << "unknown";
        QTest::newRow("key without value") << "unix:path" << "" << "unknown";
        QTest::newRow("no kind") << "path=/a" << "" << "unknown";
        QTest::newRow("tcp") << "tcp:host=127.0.0.1,port=4000" << "" << "tcp:127.0.0.1:4000";
        QTest::newRow("tcp, host left out") << "tcp:port=4000" << "" << "tcp:localhost:4000";
        QTest::newRow("tcp, ipv6") << "tcp:host=::1,port=4000,family=ipv6" << "" << "tcp:::1:4000:ipv6";
        QTest::newRow("tcp, any port (server)") << "tcp:host=x,port=0" << "" << "unknown";
        QTest::newRow("tcp, unknown family") << "tcp:host=x,port=1,family=ipx" << "" << "unknown";
        QTest::newRow("nonce-tcp") << "nonce-tcp:host=127.0.0.1,port=4000,noncefile=/tmp/n" << ""
                                   << "nonce-tcp:127.0.0.1:4000 nonce /tmp/n";
        QTest::newRow("nonce-tcp without nonce") << "nonce-tcp:host=127.0.0.1,port=4000" << "" << "unknown";
        QTest::newRow("autolaunch") << "autolaunch:" << "" << "unknown";
        QTest::newRow("disabled") << "disabled:" << "" << "unknown";
        QTest::newRow("a list") << "unix:path=/missing;tcp:host=127.0.0.1,port=9;autolaunch:;unix:abstract=a"
                                << "" << "path:/missing | tcp:127.0.0.1:9 | unknown | abstract:a";
        QTest::newRow("empty entries") << ";;unix:path=/x;" << "" << "path:/x";
        QTest::newRow("nothing") << "" << "" << "";
    }

    void parseList()
    {
        QFETCH(QString, list);
        QFETCH(QString, runtime);
        QFETCH(QString, entries);
        QStringList got;
        for (const BusAddress& a : BusAddress::parseList(list.toStdString(), runtime.toStdString()))
            got << describe(a);
        QCOMPARE(got.join(QStringLiteral(" | ")), entries);
    }

    // A name escaped for an address reads back as it was.
    void escape()
    {
        std::string every;
        for (int c = 1; c < 256; ++c)
            every += char(c);
        const std::string escaped = BusAddress::escape(every);
        QVERIFY(escaped.find_first_of(",;=: ") == std::string::npos);
        const auto back = BusAddress::parseList("unix:abstract=" + escaped, "");
        QCOMPARE(back.size(), size_t(1));
        QVERIFY(back[0].path == every);
    }
};

QTEST_GUILESS_MAIN(TestBusAddress)
#include "tst_BusAddress.moc"
