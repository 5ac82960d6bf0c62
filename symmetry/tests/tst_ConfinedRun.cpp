// SPDX-License-Identifier: GPL-3.0-or-later
// Work on outside data run in a child process: whatever the work does, the
// program gets its bytes or nothing, in time, and goes on.
#include "ConfinedRun.h"

#include <QtTest>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

class TestConfinedRun : public QObject
{
    Q_OBJECT
private slots:
    void returnsTheBytes();
    void failingWorkGivesNothing_data();
    void failingWorkGivesNothing();
};

void TestConfinedRun::returnsTheBytes()
{
    QByteArray big(3 << 20, 'x');
    big[12345] = 'y';
    const auto got = ConfinedRun::run(
        [&] {
            std::fputs("chiacchiere sullo schermo\n", stderr);
            return big;
        },
        ConfinedRun::Limits{});
    QVERIFY(got.has_value());
    QCOMPARE(*got, big);
    const auto none = ConfinedRun::run([] { return QByteArray(); }, ConfinedRun::Limits{});
    QVERIFY(none.has_value());
    QVERIFY(none->isEmpty());
}

void TestConfinedRun::failingWorkGivesNothing_data()
{
    QTest::addColumn<int>("what");
    QTest::newRow("crash") << 0;
    QTest::newRow("abort") << 1;
    QTest::newRow("exit halfway") << 2;
    QTest::newRow("endless loop") << 3;
    QTest::newRow("huge allocation") << 4;
    QTest::newRow("too many bytes") << 5;
}

void TestConfinedRun::failingWorkGivesNothing()
{
    QFETCH(int, what);
    ConfinedRun::Limits limits;
    limits.seconds = 2;
    limits.memoryBytes = qint64(256) << 20;
    limits.maxOutput = 1000;
    const auto got = ConfinedRun::run(
        [what]() -> QByteArray {
            switch (what) {
            case 0:
                std::raise(SIGSEGV);
                break;
            case 1:
                std::abort();
            case 2:
                std::exit(0);
            case 3: {
                volatile int busy = 0;
                while (busy == 0) {
                }
                break;
            }
            case 4: {
                std::vector<char> lots(size_t(4) << 30);
                std::memset(lots.data(), 1, lots.size());
                return QByteArray(lots.data(), 10);
            }
            case 5:
                return QByteArray(1001, 'x');
            }
            return QByteArray("mai");
        },
        limits);
    QVERIFY(!got.has_value());
}

QTEST_GUILESS_MAIN(TestConfinedRun)
#include "tst_ConfinedRun.moc"
