// SPDX-License-Identifier: GPL-3.0-or-later
// BlendColor and the two variation modes.
#include "ColorVariation.h"
#include "RandomSource.h"

#include <QtTest>

class tst_ColorVariation : public QObject
{
    Q_OBJECT
private slots:
    void blend_data()
    {
        QTest::addColumn<uint>("primo");
        QTest::addColumn<uint>("secondo");
        QTest::addColumn<int>("weight");
        QTest::addColumn<uint>("result");
        QTest::newRow("middle button default colours") << uint(Bgr::Red) << uint(Bgr::Blue) << 128
                                                       << uint(Bgr::make(128, 0, 127));
        QTest::newRow("weight 0 gives the second") << 0x123456u << 0xABCDEFu << 0 << 0xABCDEFu;
        QTest::newRow("weight 255 gives the first") << 0x123456u << 0xABCDEFu << 255 << 0x123456u;
        QTest::newRow("grey mix") << uint(Bgr::make(200, 100, 0)) << uint(Bgr::make(0, 0, 255)) << 51
                                  << uint(Bgr::make(40, 20, 204));
    }
    void blend()
    {
        QFETCH(uint, primo);
        QFETCH(uint, secondo);
        QFETCH(int, weight);
        QFETCH(uint, result);
        QCOMPARE(uint(BlendColor(primo, secondo, weight)), result);
    }

    void varianceZeroNeverChanges_data()
    {
        QTest::addColumn<bool>("shade");
        QTest::newRow("shade") << true;
        QTest::newRow("random") << false;
    }
    void varianceZeroNeverChanges()
    {
        QFETCH(bool, shade);
        ColorVariation v;
        ColorVariation::Stroke s;
        s.shadeMode = shade;
        s.variance = 0;
        BgrColor c = 0x336699;
        for (int i = 0; i < 10; ++i)
            QVERIFY(!v.UpdateColor(s, c));
        QCOMPARE(c, BgrColor(0x336699));
    }

    void shadeWalk()
    {
        ColorVariation v;
        ColorVariation::Stroke s;
        s.shadeMode = true;
        s.variance = 40;
        s.imageCount = 4; // each image moves the walk by 10
        s.strokeButton = 1;
        BgrColor c = Bgr::Red;
        v.startStroke();
        QVERIFY(!v.ShadeUp);
        v.UpdateColor(s, c); // below 0: back to 0 and the direction flips
        QCOMPARE(v.ShadePos, 0.f);
        QVERIFY(v.ShadeUp);
        QCOMPARE(c, Bgr::Red);
        v.UpdateColor(s, c);
        QCOMPARE(v.ShadePos, 10.f);
        QCOMPARE(c, Bgr::make(245, 0, 10));
        for (int i = 0; i < 30; ++i)
            v.UpdateColor(s, c);
        // 310 would be beyond the other colour: it stopped at 255 and turned.
        QVERIFY(!v.ShadeUp);
        QVERIFY(v.ShadePos < 255.f);
        // A right-button stroke walks from the right colour.
        ColorVariation w;
        s.strokeButton = 2;
        w.ShadeUp = true;
        BgrColor d = Bgr::Blue;
        w.UpdateColor(s, d);
        QCOMPARE(d, Bgr::make(10, 0, 245));
    }

    void randomWalk_data()
    {
        QTest::addColumn<double>("channelDraw");
        QTest::addColumn<double>("directionDraw");
        QTest::addColumn<uint>("start");
        QTest::addColumn<int>("variance");
        QTest::addColumn<uint>("result");
        // channel 0 green, 1 red, 2 blue; direction 0 adds, 1 takes away
        QTest::newRow("red down to 0") << 0.5 << 0.7 << uint(Bgr::make(255, 9, 9)) << 255 << uint(Bgr::make(0, 9, 9));
        QTest::newRow("green up to 255") << 0.1 << 0.2 << uint(Bgr::make(9, 0, 9)) << 255 << uint(Bgr::make(9, 255, 9));
        QTest::newRow("middle value stays") << 0.9 << 0.2 << uint(Bgr::make(9, 9, 100)) << 255
                                            << uint(Bgr::make(9, 9, 100));
        QTest::newRow("blue up by 5") << 0.9 << 0.2 << uint(Bgr::make(9, 9, 100)) << 5 << uint(Bgr::make(9, 9, 105));
        QTest::newRow("no clamping at the top") << 0.5 << 0.0 << uint(Bgr::make(252, 0, 0)) << 5
                                                << uint(Bgr::make(252, 0, 0));
        QTest::newRow("no clamping at the bottom") << 0.5 << 0.9 << uint(Bgr::make(3, 0, 0)) << 5
                                                   << uint(Bgr::make(3, 0, 0));
    }
    void randomWalk()
    {
        QFETCH(double, channelDraw);
        QFETCH(double, directionDraw);
        QFETCH(uint, start);
        QFETCH(int, variance);
        QFETCH(uint, result);
        RandomSource rnd(1);
        rnd.script({channelDraw, directionDraw});
        ColorVariation v(&rnd);
        ColorVariation::Stroke s;
        s.variance = variance;
        s.imageCount = 9; // not used by the random walk
        BgrColor c = start;
        QVERIFY(v.UpdateColor(s, c));
        QCOMPARE(uint(c), result);
        QCOMPARE(rnd.scriptLeft(), 0);
    }

    // Steps in one event draw fresh values (no reseeding from the clock).
    void randomStepsDiffer()
    {
        RandomSource rnd(42);
        ColorVariation v(&rnd);
        ColorVariation::Stroke s;
        s.variance = 1;
        BgrColor c = Bgr::make(128, 128, 128);
        QSet<BgrColor> seen;
        for (int i = 0; i < 50; ++i) {
            v.UpdateColor(s, c);
            seen.insert(c);
        }
        QVERIFY(seen.size() > 10);
    }
};

QTEST_GUILESS_MAIN(tst_ColorVariation)
#include "tst_ColorVariation.moc"
