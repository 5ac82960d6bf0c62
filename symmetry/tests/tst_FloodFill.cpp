// SPDX-License-Identifier: GPL-3.0-or-later
// The bucket fill: connected area, exact colour match, canvas edges.
#include "FloodFill.h"

#include <QtTest>

namespace {
// Values in 0xAARRGGBB form, as QImage::pixel returns them for an RGB32 image, with alpha always
// 0xFF.
constexpr std::uint32_t White = 0xFFFFFFFF, Black = 0xFF000000, Red = 0xFFFF0000;

// A picture from rows of characters: '.' white, '#' black, 'w' almost white.
QImage picture(const QStringList& rows)
{
    // The width comes from the first row, so all rows are expected to be the same length. 'w' is
    // 0xFFFFFFFE, one step of blue away from white, to test the exact colour match.
    QImage img(int(rows[0].size()), int(rows.size()), QImage::Format_RGB32);
    for (int y = 0; y < rows.size(); ++y)
        for (int x = 0; x < rows[y].size(); ++x) {
            const QChar c = rows[y][x];
            img.setPixel(x, y, c == QLatin1Char('#') ? Black : c == QLatin1Char('w') ? 0xFFFFFFFE : White);
        }
    return img;
}
QStringList text(const QImage& img)
{
    QStringList rows;
    for (int y = 0; y < img.height(); ++y) {
        QString r;
        for (int x = 0; x < img.width(); ++x) {
            const std::uint32_t p = img.pixel(x, y);
            // Turns the image back into characters. Any colour other than red, black or white
            // prints as 'w'.
            r += p == Red ? QLatin1Char('R') : p == Black ? QLatin1Char('#') : p == White ? QLatin1Char('.') : QLatin1Char('w');
        }
        rows << r;
    }
    return rows;
}
} // namespace

class tst_FloodFill : public QObject
{
    Q_OBJECT
private slots:
    void fill_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QPoint>("seed");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("wall stops the fill")
            << QStringList{"..#..", "..#..", "..#.."} << QPoint(0, 0) << QStringList{"RR#..", "RR#..", "RR#.."};
        QTest::newRow("diagonal gap does not leak")
            << QStringList{"..#..", "###..", "....."} << QPoint(0, 0) << QStringList{"RR#..", "###..", "....."};
        // The fill replaces only exact matches of the seed's colour, so the almost-white column
        // splits nothing but stays unpainted.
        QTest::newRow("exact colour: almost white stays")
            << QStringList{"..w..", "..w..", "....."} << QPoint(0, 0) << QStringList{"RRwRR", "RRwRR", "RRRRR"};
        QTest::newRow("u-shape reached round the bend")
            << QStringList{".#...", ".#.#.", ".#.#.", "...#."} << QPoint(0, 0)
            << QStringList{"R#RRR", "R#R#R", "R#R#R", "RRR#R"};
        // A seed on the wall fills the black cells joined to it, (2,0) and (2,1), with red and
        // leaves the white cells.
        QTest::newRow("filling the wall itself")
            << QStringList{"..#..", "..#..", "....."} << QPoint(2, 1) << QStringList{"..R..", "..R..", "....."};
        QTest::newRow("whole canvas") << QStringList{"...", "..."} << QPoint(2, 1) << QStringList{"RRR", "RRR"};
    }
    void fill()
    {
        QFETCH(QStringList, before);
        QFETCH(QPoint, seed);
        QFETCH(QStringList, after);
        QImage img = picture(before);
        // floodFill returns a rectangle, and the loop below checks that it covers every red pixel.
        const QRect r = floodFill(img, seed.x(), seed.y(), Red);
        QCOMPARE(text(img), after);
        // The reported rectangle covers every painted pixel.
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixel(x, y) == Red)
                    QVERIFY(r.contains(x, y));
    }

    void seedOutsideFillsNothing_data()
    {
        QTest::addColumn<QPoint>("seed");
        QTest::newRow("left") << QPoint(-1, 0);
        QTest::newRow("below") << QPoint(0, 3);
        QTest::newRow("right") << QPoint(5, 1);
    }
    void seedOutsideFillsNothing()
    {
        QFETCH(QPoint, seed);
        QImage img = picture({".....", ".....", "....."});
        const QImage before = img;
        // A seed outside the image returns an empty rectangle and leaves every pixel unchanged.
        QVERIFY(floodFill(img, seed.x(), seed.y(), Red).isEmpty());
        QCOMPARE(img, before);
    }

    void sameColourDoesNothing()
    {
        QImage img = picture({"...", "..."});
        // Filling with the seed's own colour changes nothing, so the rectangle it reports is
        // empty.
        QVERIFY(floodFill(img, 1, 1, White).isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_FloodFill)
#include "tst_FloodFill.moc"
