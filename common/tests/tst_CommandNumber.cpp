// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandNumber.h"
#include "Rounding.h"

#include <QTest>

class TestCommandNumber : public QObject
{
    Q_OBJECT
private slots:
    // Rows pin how the leading number is read: blanks before it are skipped, a minus sign is
    // taken, reading stops at the first other character, and text with no leading digit, or none
    // at all, gives 0.
    void numericValue_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("digits") << "12" << 12.0;
        QTest::newRow("leading blanks") << "   7x" << 7.0;
        QTest::newRow("leading letter") << "a7" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("negative") << "-3" << -3.0;
        QTest::newRow("stops at other") << "4b5" << 4.0;
    }
    void numericValue()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(CommandNumber::numericValue(text), value);
    }

    // Each row gives the value from the last character and from the last two: "f12" gives 2 and
    // 12, "f10" gives 0 and 10, while a letter or blank before the last digit, as in "casa3" or "f
    // 5", leaves both equal.
    void itemNumber_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("last");
        QTest::addColumn<int>("lastTwo");
        QTest::newRow("casa3") << "casa3" << 3 << 3;
        QTest::newRow("letter and 7") << "f7" << 7 << 7;
        QTest::newRow("twelve") << "f12" << 2 << 12;
        QTest::newRow("ten") << "f10" << 0 << 10;
        QTest::newRow("no digit") << "strada" << 0 << 0;
        QTest::newRow("empty") << "" << 0 << 0;
        QTest::newRow("blank then digit") << "f 5" << 5 << 5;
    }
    void itemNumber()
    {
        QFETCH(QString, command);
        QFETCH(int, last);
        QFETCH(int, lastTwo);
        QCOMPARE(CommandNumber::lastCharacter(command), last);
        QCOMPARE(CommandNumber::lastTwoCharacters(command), lastTwo);
    }

    // Halves go to the even neighbour in either sign: 1.5 to 2, 2.5 to 2, -2.5 to -2; 6761.25 is
    // no tie and goes to 6761.
    void halfToEven_data()
    {
        QTest::addColumn<double>("in");
        QTest::addColumn<double>("out");
        QTest::newRow("0.5") << 0.5 << 0.0;
        QTest::newRow("1.5") << 1.5 << 2.0;
        QTest::newRow("2.5") << 2.5 << 2.0;
        QTest::newRow("-2.5") << -2.5 << -2.0;
        QTest::newRow("6761.25") << 6761.25 << 6761.0;
    }
    void halfToEven()
    {
        QFETCH(double, in);
        QFETCH(double, out);
        QCOMPARE(roundHalfEven(in), out);
    }
};

// Runs the cases without a GUI application.
QTEST_GUILESS_MAIN(TestCommandNumber)
#include "tst_CommandNumber.moc"
