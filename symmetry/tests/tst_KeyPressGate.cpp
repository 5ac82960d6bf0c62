// SPDX-License-Identifier: GPL-3.0-or-later
// Real presses told from the repeats of a held key, in the forms the window
// system delivers them.
#include "KeyPressGate.h"

#include <QtTest>

class tst_KeyPressGate : public QObject
{
    Q_OBJECT
private slots:
    // events: "P" press, "R" release, lower case when marked as a repeat,
    // each followed by its time in ms.
    void oncePerPress_data()
    {
        QTest::addColumn<QString>("events");
        QTest::addColumn<int>("pressesActing");
        QTest::addColumn<int>("releasesActing");
        QTest::newRow("two presses") << "P100 R180 P400 R480" << 2 << 2;
        QTest::newRow("repeats marked") << "P100 r600 p600 r633 p633 R900" << 1 << 1;
        QTest::newRow("repeats unmarked, busy machine") << "P100 R600 P600 R633 P633 R666 P666 R900" << 1 << 1;
        QTest::newRow("repeats without releases") << "P100 P600 P633 P666 R900" << 1 << 1;
        QTest::newRow("release lost to a dialog") << "P100 P5000 R5100" << 2 << 1;
        QTest::newRow("pressed elsewhere, released here") << "R100 R200" << 0 << 1;
        QTest::newRow("times unknown") << "P0 R0 P0 R0" << 2 << 2;
    }
    void oncePerPress()
    {
        QFETCH(QString, events);
        QFETCH(int, pressesActing);
        QFETCH(int, releasesActing);
        KeyPressGate gate;
        int presses = 0, releases = 0;
        for (const QString& e : events.split(QLatin1Char(' '))) {
            const quint64 time = e.mid(1).toULongLong();
            const bool marked = e[0].isLower();
            if (e[0].toUpper() == QLatin1Char('P'))
                presses += gate.press(Qt::Key_Z, time, marked);
            else
                releases += gate.release(Qt::Key_Z, time, marked);
        }
        QCOMPARE(presses, pressesActing);
        QCOMPARE(releases, releasesActing);
    }

    void keysApart()
    {
        // Ctrl held while Z is tapped twice: each tap acts.
        KeyPressGate gate;
        QVERIFY(gate.press(Qt::Key_Control, 100, false));
        QVERIFY(gate.press(Qt::Key_Z, 200, false));
        QVERIFY(gate.release(Qt::Key_Z, 260, false));
        QVERIFY(!gate.press(Qt::Key_Control, 600, true));
        QVERIFY(gate.press(Qt::Key_Z, 700, false));
        QVERIFY(gate.release(Qt::Key_Z, 760, false));
        gate.reset();
        QVERIFY(gate.press(Qt::Key_Control, 900, false));
    }
};

QTEST_GUILESS_MAIN(tst_KeyPressGate)
#include "tst_KeyPressGate.moc"
