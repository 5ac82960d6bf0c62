// SPDX-License-Identifier: GPL-3.0-or-later
#include "Modulo1.h"
#include "TimedWait.h"
#include "modLanguageSupport.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

class TestModulo1 : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    void initTestCase()
    {
        // Points the program and config folders into the temporary directory before AvviaStato
        // reads LangSetting.ini.
        qputenv("LURENA_PROGRAM_DIR", dir.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (dir.path() + "/config").toUtf8());
        QCoreApplication::setApplicationName("Zembrini");
    }

    // The labels come from the language of LangSetting.ini, with one blank;
    // a missing key leaves the blank alone.
    void startState()
    {
        QFile lng(dir.path() + "/Italiano.lng");
        QVERIFY(lng.open(QIODevice::WriteOnly));
        lng.write("[Strings]\r\n0001=\"Esatti:\"\r\n");
        lng.close();
        QFile ini(dir.path() + "/LangSetting.ini");
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[Language]\r\nCurrentLanguage=Italiano\r\n");
        ini.close();
        MLSCurrentLanguage.clear();
        // Starting from false lets the check below show that AvviaStato turns sounds on.
        Modulo1::SuoniAttivi = false;
        Modulo1::AvviaStato();
        QCOMPARE(MLSCurrentLanguage, QString("Italiano"));
        // The found text gains one trailing blank. The missing key for the wrong-answers label
        // leaves only the blank.
        QCOMPARE(Modulo1::TestoEsatti, QString("Esatti: "));
        QCOMPARE(Modulo1::TestoErrati, QString(" "));
        QVERIFY(Modulo1::SuoniAttivi);
        QCOMPARE(Modulo1::Colori[0], QString());
        QCOMPARE(Modulo1::Colori[1], QString("0000FF"));
        QCOMPARE(Modulo1::Colori[2], QString("FF0000"));
        QCOMPARE(Modulo1::Colori[3], QString("FFFF00"));
        Modulo1::Errati = 7;
        // The panel text is the wrong-answers label followed by the count, so " " and 7 give " 7".
        QCOMPARE(Modulo1::TestoPannello2(), QString(" 7"));
    }

    void counterStopsAtItsLimit_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        QTest::newRow("0") << 0 << 1;
        QTest::newRow("32766") << 32766 << 32767;
        // 32767 is the largest 16-bit signed value, and the counter stays there instead of
        // growing.
        QTest::newRow("32767") << 32767 << 32767;
    }
    void counterStopsAtItsLimit()
    {
        QFETCH(int, before);
        QFETCH(int, after);
        QCOMPARE(Modulo1::piuUno(before), after);
    }

    // Pausa(0) returns before any event is dispatched; a pause lets events
    // through and lasts its length.
    void pause()
    {
        // At scale 1, Pausa(0.3) is checked to last at least 290 ms.
        TimedWait::setScale(1);
        bool ran = false;
        // A zero-time timer fires only when events are processed, so ran shows whether a pause
        // dispatched any.
        QTimer::singleShot(0, this, [&] { ran = true; });
        Modulo1::Pausa(0);
        QVERIFY(!ran);
        QElapsedTimer t;
        t.start();
        Modulo1::Pausa(0.3);
        QVERIFY(ran);
        QVERIFY(t.elapsed() >= 290);
    }
};

QTEST_GUILESS_MAIN(TestModulo1)
#include "tst_Modulo1.moc"
