// SPDX-License-Identifier: GPL-3.0-or-later
// Mirror table, image counts, angle reference and the single-precision sector loop.
#include "Replication.h"

#include <QtTest>
#include <cmath>

using Replication::Pt;
Q_DECLARE_METATYPE(QList<QPointF>)

class tst_Replication : public QObject
{
    Q_OBJECT
private slots:
    // With W 200, a vertical axis sends (10, 30) to (200 - 10, 30) = (190, 30). With H 100, a
    // horizontal axis sends it to (10, 100 - 30) = (10, 70). Each row lists the images in the
    // order mirrorImages() writes them, and the point itself comes first in every row.
    void mirrorImages_data()
    {
        // Each character is a digit 0..3 that switches on the matching entry of sym. An empty
        // string means no mirror, which leaves only the point itself.
        QTest::addColumn<QString>("switches"); // which of simCheck(0..3) are on
        QTest::addColumn<float>("W");
        QTest::addColumn<float>("H");
        QTest::addColumn<QList<QPointF>>("images"); // of the point (10, 30)
        using L = QList<QPointF>;
        QTest::newRow("none square") << "" << 100.f << 100.f << L{{10, 30}};
        QTest::newRow("vertical axis wide") << "1" << 200.f << 100.f << L{{10, 30}, {190, 30}};
        QTest::newRow("horizontal axis wide") << "0" << 200.f << 100.f << L{{10, 30}, {10, 70}};
        // Switches 0 and 1 together give five images. The corner image (190, 70) is produced once
        // through each axis, so it appears twice and the count is 5 rather than 4.
        QTest::newRow("both axes wide: point image twice")
            << "01" << 200.f << 100.f << L{{10, 30}, {190, 30}, {10, 70}, {190, 70}, {190, 70}};
        QTest::newRow("diagonal 2 square") << "2" << 100.f << 100.f << L{{10, 30}, {70, 90}};
        // Diagonal 2 sends (x, y) to (W - y, H - x). On the 100 square that gives (70, 90); on the
        // 200 by 100 canvas it gives (170, 90). Diagonal 3 swaps the coordinates and gives (30,
        // 10) on both canvases.
        QTest::newRow("diagonal 2 wide") << "2" << 200.f << 100.f << L{{10, 30}, {170, 90}};
        QTest::newRow("diagonal 3 wide") << "3" << 200.f << 100.f << L{{10, 30}, {30, 10}};
        QTest::newRow("both diagonals square")
            << "23" << 100.f << 100.f << L{{10, 30}, {70, 90}, {30, 10}, {90, 70}};
        QTest::newRow("0 and 2 tall") << "02" << 100.f << 200.f << L{{10, 30}, {10, 170}, {70, 190}, {70, 10}};
        QTest::newRow("1 and 3 tall") << "13" << 100.f << 200.f << L{{10, 30}, {90, 30}, {30, 10}, {30, 190}};
        QTest::newRow("all four square")
            << "0123" << 100.f << 100.f
            << L{{10, 30}, {90, 30}, {10, 70}, {90, 70}, {70, 90}, {30, 10}, {70, 10}, {30, 90}, {90, 70}};
        QTest::newRow("all four wide")
            << "0123" << 200.f << 100.f
            << L{{10, 30}, {190, 30}, {10, 70}, {190, 70}, {170, 90}, {30, 10}, {170, 10}, {30, 90}, {190, 70}};
    }
    void mirrorImages()
    {
        QFETCH(QString, switches);
        QFETCH(float, W);
        QFETCH(float, H);
        QFETCH(QList<QPointF>, images);
        // The array is zero-initialised, so only the listed switches are on. digitValue() of
        // '0'..'3' indexes the array directly.
        bool sym[4] = {};
        for (QChar c : switches)
            sym[c.digitValue()] = true;
        // Nine slots hold the largest result, which the all-four rows show to be nine images.
        Pt out[9];
        const int n = Replication::mirrorImages(10, 30, W, H, sym, out);
        QCOMPARE(n, int(images.size()));
        for (int i = 0; i < n; ++i)
            QCOMPARE(QPointF(out[i].x, out[i].y), images.at(i));
        // With rotation off, imageCount() must equal the number of images mirrorImages() wrote,
        // and the sector count 45 has no effect on it.
        QCOMPARE(Replication::imageCount(sym, false, 45), n);
    }

    // Every combination of switches: the image count is the number of rows.
    void imageCountEveryCombination_data()
    {
        QTest::addColumn<int>("mask");
        QTest::addColumn<int>("count");
        // Index m is a bit mask in which bit i sets sym[i]. Mask 3 (switches 0 and 1) expects 5,
        // mask 12 (switches 2 and 3) expects 4 and mask 15 expects 9, which matches the
        // corresponding rows of mirrorImages_data.
        const int counts[16] = {1, 2, 2, 5, 2, 4, 3, 7, 2, 3, 4, 7, 4, 6, 6, 9};
        for (int m = 0; m < 16; ++m)
            QTest::addRow("mask %d", m) << m << counts[m];
    }
    void imageCountEveryCombination()
    {
        QFETCH(int, mask);
        QFETCH(int, count);
        bool sym[4];
        for (int i = 0; i < 4; ++i)
            sym[i] = mask & (1 << i);
        QCOMPARE(Replication::imageCount(sym, false, 7), count);
        Pt out[9];
        // A different point and canvas size from mirrorImages_data must give the same count,
        // because imageCount() receives no point at all.
        QCOMPARE(Replication::mirrorImages(1, 2, 50, 40, sym, out), count);
        // With rotation on, the count is the sector count, 7, whichever mirror switches are set.
        QCOMPARE(Replication::imageCount(sym, true, 7), 7);
    }

    // The loop draws one image more than sectors for exactly these counts.
    void sectorLoopCountEveryN()
    {
        // The values of n for which the loop yields one image more than n are listed here, not
        // derived. The size check that follows makes any accidental edit of the list fail.
        static const QSet<int> extra = {
            1,   2,   3,   4,   5,   6,   7,   8,   9,   11,  12,  15,  18,  21,  22,  23,  24,  27,  29,  30,
            36,  41,  42,  43,  46,  47,  49,  55,  58,  60,  61,  63,  64,  66,  68,  69,  72,  73,  77,  78,
            81,  85,  87,  88,  92,  95,  96,  97,  98,  101, 102, 103, 105, 106, 108, 109, 110, 116, 117, 119,
            121, 123, 124, 125, 127, 131, 132, 134, 136, 138, 139, 141, 142, 143, 145, 146, 147, 148, 150, 152,
            158, 161, 162, 163, 164, 165, 166, 168, 169, 171, 172, 173, 176, 177, 179, 180, 183, 184, 187, 188,
            189, 191, 192, 195, 197, 198, 199, 201, 203, 204, 205, 206, 207, 211, 215, 218, 219, 226, 230, 231,
            234, 235, 237, 239, 240, 241, 243, 244, 246, 247, 248, 250, 251, 253, 254, 262, 264, 267, 268, 269,
            272, 274, 276, 282, 283, 284, 285, 287, 289, 290, 291, 292, 293, 294, 295, 296, 297, 298, 306, 307,
            309, 311, 312, 313, 314, 315, 317, 318, 320, 321, 323, 324, 327, 328, 329, 331, 332, 334, 337, 340,
            343, 346, 347, 348, 352, 353, 356, 359, 360};
        QCOMPARE(extra.size(), 189);
        for (int n = 1; n <= 360; ++n) {
            float last = 0;
            int calls = 0;
            float offset = 0;
            // The callback keeps the last offset it receives and counts its calls, so the returned
            // count is compared against the calls actually made.
            const int count = Replication::sectorLoop(n, offset, [&](float o) {
                last = o;
                ++calls;
            });
            QCOMPARE(count, calls);
            QCOMPARE(count, extra.contains(n) ? n + 1 : n);
            // When the extra image appears, its offset must be 2π as a float, to within 1e-3. On
            // failure the sector count is printed.
            if (count == n + 1) // the closing image lies at 2*pi, on the first
                QVERIFY2(std::fabs(last - 6.2831855f) < 1e-3f, qPrintable(QString::number(n)));
            // For every n, the offset written back through the reference ends above TwoPiSingle.
            QVERIFY(offset > Replication::TwoPiSingle);
        }
    }

    void angleFromCenter_data()
    {
        QTest::addColumn<float>("x");
        QTest::addColumn<float>("y");
        QTest::addColumn<float>("angle");
        // Angles are measured with y growing downward, so (20, 10) lies below the centre and gives
        // +atan(0.5). Points left of the centre expect atan(y / x) - π, which is about -3.61 for
        // (-20, 10) and -2.68 for (-20, -10). Straight up expects 3π/2, not -π/2.
        QTest::newRow("right below") << 20.f << 10.f << float(std::atan(0.5));
        QTest::newRow("left below") << -20.f << 10.f << float(std::atan(-0.5) - 3.14159265358979);
        QTest::newRow("left above") << -20.f << -10.f << float(std::atan(0.5) - 3.14159265358979);
        QTest::newRow("straight down") << 0.f << 5.f << float(3.14159265358979 / 2);
        QTest::newRow("straight up") << 0.f << -5.f << 4.712389f;
        QTest::newRow("left") << -5.f << 0.f << float(3.14159265358979);
        QTest::newRow("right") << 5.f << 0.f << 0.f;
        // The reference point itself gives 0.
        QTest::newRow("the reference itself") << 0.f << 0.f << 0.f;
    }
    void angleFromCenter()
    {
        QFETCH(float, x);
        QFETCH(float, y);
        QFETCH(float, angle);
        QCOMPARE(Replication::AngleFromCenter(0, 0, x, y), angle);
    }
};

// A core application is enough here, because no widget is created.
QTEST_GUILESS_MAIN(tst_Replication)
#include "tst_Replication.moc"
