// SPDX-License-Identifier: GPL-3.0-or-later
// Small helpers: file extensions, NUL-cut texts, points in rectangles, HLS colours.
#include "HlsColor.h"
#include "vars.h"

#include <QtTest>

class tst_vars : public QObject
{
    Q_OBJECT
private slots:
    // Each row gives a name and the extension expected back: the text after the last dot, with its
    // case kept ("JPEG"). A name with no dot comes back whole, and a trailing dot gives an empty
    // string.
    void fileExt_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("ext");
        QTest::newRow("simple") << "disegno.png" << "png";
        QTest::newRow("two dots") << "a.b.JPEG" << "JPEG";
        QTest::newRow("none: the whole name") << "disegno" << "disegno";
        QTest::newRow("trailing dot") << "disegno." << "";
    }
    void fileExt()
    {
        QFETCH(QString, name);
        QFETCH(QString, ext);
        QCOMPARE(vars::GetFileExt(name), ext);
    }

    // StripNull returns the text up to the first NUL and also cuts its argument there, which is
    // why t itself is checked afterwards. A string with no NUL comes back unchanged.
    void stripNull()
    {
        QString t = QStringLiteral("ciao") + QChar(0) + QStringLiteral("resto");
        QCOMPARE(vars::StripNull(t), QStringLiteral("ciao"));
        QCOMPARE(t, QStringLiteral("ciao"));
        QString u = QStringLiteral("intero");
        QCOMPARE(vars::StripNull(u), QStringLiteral("intero"));
    }

    void pointInRect()
    {
        // A QRect built from two corners includes both of them, so it spans x 10..20 and y 10..30.
        // These checks pin down that both edges count as inside: (20,30) is in, while (21,30) and
        // (15,9) fall just outside.
        const QRect r(QPoint(10, 10), QPoint(20, 30));
        QVERIFY(vars::PointInRect(r, 10, 10));
        QVERIFY(vars::PointInRect(r, 20, 30));
        QVERIFY(!vars::PointInRect(r, 21, 30));
        QVERIFY(!vars::PointInRect(r, 15, 9));
        // SwapValues exchanges its two arguments through references.
        int a = 1, b = 2;
        vars::SwapValues(a, b);
        QCOMPARE(a, 2);
        QCOMPARE(b, 1);
    }

    // The rows use hue, lightness and saturation on a 0..240 scale. Hue 80 is green, 160 is blue,
    // and 240 wraps back to red. Saturation 0 gives a grey set by lightness alone (120 gives 127).
    // Lightness 240 gives white and 0 gives black, whatever the hue is.
    void hls_data()
    {
        QTest::addColumn<int>("h");
        QTest::addColumn<int>("l");
        QTest::addColumn<int>("s");
        QTest::addColumn<uint>("colour");
        QTest::newRow("red") << 0 << 120 << 240 << uint(Bgr::Red);
        QTest::newRow("green") << 80 << 120 << 240 << uint(Bgr::make(0, 255, 0));
        QTest::newRow("blue") << 160 << 120 << 240 << uint(Bgr::Blue);
        QTest::newRow("white") << 50 << 240 << 0 << uint(Bgr::White);
        QTest::newRow("black") << 50 << 0 << 240 << uint(Bgr::Black);
        QTest::newRow("grey") << 0 << 120 << 0 << uint(Bgr::make(127, 127, 127));
        QTest::newRow("hue 240 wraps to red") << 240 << 120 << 240 << uint(Bgr::Red);
    }
    void hls()
    {
        QFETCH(int, h);
        QFETCH(int, l);
        QFETCH(int, s);
        QFETCH(uint, colour);
        // The result is cast to uint so it can be compared with the Bgr values stored in the rows.
        QCOMPARE(uint(ColorHLSToRGB(h, l, s)), colour);
    }
};

QTEST_GUILESS_MAIN(tst_vars)
#include "tst_vars.moc"
