// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing state, its switch rules and the settings written and read back.
#include "DrawingSettings.h"
#include "DrawingState.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

class tst_DrawingState : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    std::unique_ptr<QSettings> store()
    {
        return std::make_unique<QSettings>(m_dir.filePath(QStringLiteral("Lumirando.ini")), QSettings::IniFormat);
    }

private slots:
    void toolCodes_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("code");
        QTest::newRow("Penna") << 0 << 0;
        QTest::newRow("Gomma") << 1 << 6;
        QTest::newRow("Secchio") << 2 << 5;
        QTest::newRow("Rettangolo") << 3 << 1;
        QTest::newRow("Elisse") << 4 << 2;
        QTest::newRow("Ventaglio") << 5 << 4;
        QTest::newRow("Mandala") << 6 << 3;
    }
    void toolCodes()
    {
        QFETCH(int, button);
        QFETCH(int, code);
        QCOMPARE(DrawingState::toolCodeOfButton(button), code);
        QCOMPARE(DrawingState::buttonOfToolCode(code), button);
    }

    void rotationWithPenSelectsMandala()
    {
        DrawingState s;
        s.setSectorValue(12);
        s.setRotation(false);
        s.setRotation(true);
        QCOMPARE(s.ToolCode, int(DrawingState::Mandala));
        QVERIFY(s.MultiOn);
        QCOMPARE(s.SectorCount, 12);
        QVERIFY(s.sectorBoxEnabled);
        // A mirror switch: the pen again, rotation off.
        s.setMirror(2, true);
        QCOMPARE(s.ToolCode, int(DrawingState::Penna));
        QVERIFY(!s.MultiOn);
        QVERIFY(!s.simMulti);
        QCOMPARE(s.SectorCount, 1);
        QVERIFY(s.SymFlag[2]);
        // Rotation unticks the mirrors.
        s.setRotation(true);
        QVERIFY(!s.SymFlag[2]);
    }

    void mandalaButtonTicksRotation()
    {
        DrawingState s;
        s.sectorBox = 8;
        s.selectToolButton(6);
        QVERIFY(s.simMulti);
        QVERIFY(s.MultiOn);
        QCOMPARE(s.SectorCount, 8);
        // Unticking keeps the mandala, in one sector.
        s.setRotation(false);
        QCOMPARE(s.ToolCode, int(DrawingState::Mandala));
        QCOMPARE(s.SectorCount, 1);
        QVERIFY(!s.sectorBoxEnabled);
    }

    void firstStartDefaults()
    {
        auto st = store();
        st->clear();
        DrawingSettings set;
        set.read(*st);
        QCOMPARE(*set.ParentState, 2);
        QCOMPARE(*set.LeftColor, Bgr::Red);
        QCOMPARE(*set.RightColor, Bgr::Blue);
        QCOMPARE(*set.BackColor, Bgr::White);
        QCOMPARE(*set.PenSize, 1);
        QCOMPARE(*set.VarColor, 0);
        QCOMPARE(*set.Sector, 45);
        QCOMPARE(*set.Lock, 1);
        QCOMPARE(*set.wPaint, 700.0f);
        QCOMPARE(*set.hPaint, 500.0f);
        QCOMPARE(*set.ParentWidth, 9000.0f);
        QCOMPARE(*set.ParentHeight, 7500.0f);
        QVERIFY(!set.TBoxLeft && !set.TBoxTop);
        DrawingState s;
        s.applySettings(set);
        QCOMPARE(s.ToolCode, 0);
        QVERIFY(!s.MultiOn);
        QCOMPARE(s.SectorCount, 1);
        QCOMPARE(s.sectorBox, 45);
        QVERIFY(!s.sectorBoxEnabled);
        QVERIFY(!s.guides);
    }

    void writtenAndReadBack()
    {
        auto st = store();
        st->clear();
        DrawingSettings w;
        w.ParentState = 0;
        w.ParentLeft = 1500;
        w.ParentTop = 300;
        w.ParentWidth = 10500;
        w.ParentHeight = 9000;
        w.LeftColor = 0x00FF00;
        w.RightColor = 0x123456;
        w.BackColor = 0xABCDEF;
        w.PenSize = 7;
        w.VarColor = 40;
        w.Sym[0] = 1;
        w.Sym[1] = 0;
        w.Sym[2] = 0;
        w.Sym[3] = 1;
        w.Multi = 0;
        w.ShadeMode = 1;
        w.Tool = 2;
        w.Sector = 12;
        w.Line = 1;
        w.wPaint = 640;
        w.hPaint = 480;
        w.Lock = 0;
        w.TBoxLeft = 12000;
        w.TBoxTop = 750;
        w.write(*st, 600, false);
        st.reset();

        auto st2 = store();
        DrawingSettings r;
        r.read(*st2);
        QCOMPARE(*r.ParentState, 0);
        QCOMPARE(*r.ParentLeft, 1500.0f);
        QCOMPARE(*r.ParentWidth, 10500.0f);
        QCOMPARE(*r.LeftColor, BgrColor(0x00FF00));
        QCOMPARE(*r.RightColor, BgrColor(0x123456));
        QCOMPARE(*r.BackColor, BgrColor(0xABCDEF));
        QCOMPARE(*r.PenSize, 7);
        QCOMPARE(*r.VarColor, 40);
        QCOMPARE(*r.Sym[0], 1);
        QCOMPARE(*r.Sym[3], 1);
        QCOMPARE(*r.ShadeMode, 1);
        QCOMPARE(*r.Sector, 12);
        QCOMPARE(*r.Line, 1);
        QCOMPARE(*r.wPaint, 640.0f);
        QCOMPARE(*r.hPaint, 480.0f);
        QCOMPARE(*r.Lock, 0);
        QCOMPARE(*r.TBoxLeft, 12000);
        QCOMPARE(*r.TBoxTop, 750);
        QCOMPARE(st2->value(QStringLiteral("Setting/Tool")).toString(), QStringLiteral("2"));

        DrawingState s;
        s.applySettings(r);
        QVERIFY(s.SymFlag[0] && s.SymFlag[3] && !s.SymFlag[1]);
        QCOMPARE(s.LeftPenColor, BgrColor(0x00FF00));
        QCOMPARE(s.strokeWidth, 7);
        QCOMPARE(s.variance, 40);
        QVERIFY(s.Sfumato);
        QVERIFY(s.guides);
        QCOMPARE(s.sectorBox, 12);
        QVERIFY(!s.MultiOn);
    }

    // Stored rotation together with stored mirrors: after loading neither is
    // on, the pen is selected and the sector box keeps its value, disabled.
    void storedRotationIsOffAfterLoading()
    {
        auto st = store();
        st->clear();
        st->setValue(QStringLiteral("Setting/Sym0"), QStringLiteral("1"));
        st->setValue(QStringLiteral("Setting/Sym2"), QStringLiteral("1"));
        st->setValue(QStringLiteral("Setting/Multi"), QStringLiteral("1"));
        st->setValue(QStringLiteral("Setting/Sector"), QStringLiteral("30"));
        DrawingSettings r;
        r.read(*st);
        DrawingState s;
        s.applySettings(r);
        for (int i = 0; i < 4; ++i)
            QVERIFY(!s.SymFlag[i]);
        QVERIFY(!s.simMulti);
        QVERIFY(!s.MultiOn);
        QCOMPARE(s.SectorCount, 1);
        QCOMPARE(s.ToolCode, int(DrawingState::Penna));
        QCOMPARE(s.sectorBox, 30);
        QVERIFY(!s.sectorBoxEnabled);
        // The palette showing the box's value again does not turn rotation on.
        s.setSectorValue(30);
        QVERIFY(!s.MultiOn);
        QCOMPARE(s.SectorCount, 1);
    }

    // Small canvas window (or minimised): the size and window keys of the
    // previous run stay; the others are written.
    void sizeKeptWhenWindowTooSmall()
    {
        auto st = store();
        st->clear();
        st->setValue(QStringLiteral("Setting/wPaint"), QStringLiteral("321"));
        st->setValue(QStringLiteral("Setting/ParentState"), QStringLiteral("0"));
        DrawingSettings w;
        w.wPaint = 999;
        w.hPaint = 888;
        w.ParentState = 2;
        w.PenSize = 9;
        w.write(*st, 50, false);
        QCOMPARE(st->value(QStringLiteral("Setting/wPaint")).toString(), QStringLiteral("321"));
        QCOMPARE(st->value(QStringLiteral("Setting/ParentState")).toString(), QStringLiteral("0"));
        QCOMPARE(st->value(QStringLiteral("Setting/PenSize")).toString(), QStringLiteral("9"));
        // Minimised but tall enough: the size is written, the window keys are not.
        w.write(*st, 400, true);
        QCOMPARE(st->value(QStringLiteral("Setting/wPaint")).toString(), QStringLiteral("999"));
        QCOMPARE(st->value(QStringLiteral("Setting/ParentState")).toString(), QStringLiteral("0"));
    }

    // A value that cannot be read leaves its item alone.
    void unreadableValuesAreSkipped()
    {
        auto st = store();
        st->clear();
        st->setValue(QStringLiteral("Setting/TBoxLeft"), QStringLiteral("40000"));
        st->setValue(QStringLiteral("Setting/PenSize"), QStringLiteral("grande"));
        DrawingSettings r;
        r.read(*st);
        QVERIFY(!r.TBoxLeft);
        QVERIFY(!r.PenSize);
        DrawingState s;
        s.setStrokeWidth(5);
        s.applySettings(r);
        QCOMPARE(s.strokeWidth, 5);
    }

    // Numbers far outside a key's type are unreadable (checked before any
    // conversion), and stay so whatever their form.
    void outOfRangeNumbers_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected"); // -99999: unreadable
        QTest::newRow("pen 1e30") << "PenSize" << "1e30" << -99999;
        QTest::newRow("pen -1e30") << "PenSize" << "-1e30" << -99999;
        QTest::newRow("pen 1e300") << "PenSize" << "1e300" << -99999;
        QTest::newRow("pen 32767.6") << "PenSize" << "32767.6" << -99999;
        QTest::newRow("pen 32767.4") << "PenSize" << "32767.4" << 32767;
        QTest::newRow("pen 12.5 (half to even)") << "PenSize" << "12.5" << 12;
        QTest::newRow("sector 1e10") << "Sector" << "1e10" << -99999;
        QTest::newRow("variance 9223372036854775808") << "VarColor" << "9223372036854775808" << -99999;
        QTest::newRow("colour 1e30") << "LeftColor" << "1e30" << -99999;
        QTest::newRow("colour -1") << "LeftColor" << "-1" << 0xFFFFFF;
    }
    void outOfRangeNumbers()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(int, expected);
        auto st = store();
        st->clear();
        st->setValue(QStringLiteral("Setting/") + key, text);
        DrawingSettings r;
        r.read(*st);
        std::optional<int> got;
        if (key == QLatin1String("PenSize"))
            got = r.PenSize;
        else if (key == QLatin1String("Sector"))
            got = r.Sector;
        else if (key == QLatin1String("VarColor"))
            got = r.VarColor;
        else if (r.LeftColor)
            got = int(*r.LeftColor);
        QCOMPARE(got.value_or(-99999), expected);
    }

    void lastFilter()
    {
        auto st = store();
        st->clear();
        QCOMPARE(DrawingSettings::lastFilter(*st), 1);
        DrawingSettings::setLastFilter(*st, 3);
        QCOMPARE(DrawingSettings::lastFilter(*st), 3);
    }
};

QTEST_GUILESS_MAIN(tst_DrawingState)
#include "tst_DrawingState.moc"
