// SPDX-License-Identifier: GPL-3.0-or-later
// Damaged and hostile movie files: each loads (what can be read of it) or is
// refused, quickly and within the reader's limits.
#include "DamagedMovies.h"
#include "Scene.h"
#include "SvgSceneReader.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <bit>
#include <ctime>

using namespace DamagedMovies;

namespace {

// Levels of nodes below the root (the root's children are at level 1).
int depth(const SceneNode* n)
{
    int deepest = 0;
    for (const auto& c : n->children)
        deepest = std::max(deepest, 1 + depth(c.get()));
    return deepest;
}

int count(const SceneNode* n, SceneNode::Kind kind)
{
    int k = n->kind == kind ? 1 : 0;
    for (const auto& c : n->children)
        k += count(c.get(), kind);
    return k;
}

} // namespace

class TestSvgSceneReader : public QObject
{
    Q_OBJECT
private slots:
    // The files that froze, crashed or exhausted the program.
    void damagedFile_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("loads");
        QTest::addColumn<int>("maxDepth");    // of the tree read; -1: not checked
        QTest::addColumn<int>("shapes");      // shapes and text runs read; -1: not checked
        QTest::addColumn<int>("frameCount");  // of the root; -1: not checked

        QTest::newRow("number after Z")
            << svg("<path d=\"M0 0 L1 1 Z 5\"/>") << true << 1 << 1 << -1;
        QTest::newRow("numbers after z, then more commands")
            << svg("<path d=\"M0 0 L1 1 z 5 6 L 9 9\"/>") << true << 1 << 1 << -1;
        QTest::newRow("12000 nested groups")
            << svg(nested("<g>", "</g>", 12000, "<rect width=\"1\" height=\"1\"/>")) << true << 256 << 0
            << -1;
        QTest::newRow("256 nested groups: all kept")
            << svg(nested("<g>", "</g>", 255, "<rect width=\"1\" height=\"1\"/>")) << true << 256 << 1
            << -1;
        QTest::newRow("20000 nested tspans")
            << svg("<text>" + nested("<tspan>a", "</tspan>", 20000, "") + "</text>") << true << 2 << 255
            << -1;
        QTest::newRow("a copy below the limit is cut")
            << svg("<defs>" + nested("<g id=\"x\">", "</g>", 10, "") + "</defs>" +
                   nested("<g>", "</g>", 250, "<use href=\"#x\"/>"))
            << true << 256 << 0 << -1;
        QTest::newRow("doubling copies, 12 levels") << doublingUses(12) << true << 26 << 4096 << -1;
        QTest::newRow("doubling copies, 16 levels") << doublingUses(16) << false << -1 << -1 << -1;
        QTest::newRow("doubling copies, 30 levels") << doublingUses(30) << false << -1 << -1 << -1;
        QTest::newRow("data-frame 2147483647")
            << svg("<rect data-frame=\"2147483647\" width=\"1\" height=\"1\"/>") << true << 1 << 1 << 16000;
        QTest::newRow("data-frame 1e10")
            << svg("<rect data-frame=\"1e10\" width=\"1\" height=\"1\"/>") << true << 1 << 1 << 16000;
        QTest::newRow("data-frame -1e10")
            << svg("<rect data-frame=\"-1e10\" width=\"1\" height=\"1\"/>") << true << 1 << 1 << 1;
        QTest::newRow("font-weight 1e10")
            << svg("<text font-weight=\"1e10\">a</text>") << true << 2 << 1 << -1;
        QTest::newRow("arc with huge radii")
            << svg("<path d=\"M0 0 A1e308 1e308 0 0 1 1e308 -1e308 A 1 1 0 0 1 5 5\"/>") << true << 1 << 1
            << -1;
    }
    void damagedFile()
    {
        QFETCH(QByteArray, data);
        QFETCH(bool, loads);
        QFETCH(int, maxDepth);
        QFETCH(int, shapes);
        QFETCH(int, frameCount);

        const std::clock_t start = std::clock();
        SvgSceneReader::Document doc;
        QCOMPARE(SvgSceneReader::readData(data, doc), loads);
        QCOMPARE(doc.root != nullptr, loads);
        if (loads) {
            if (maxDepth >= 0)
                QCOMPARE(depth(doc.root.get()), maxDepth);
            if (shapes >= 0)
                QCOMPARE(count(doc.root.get(), SceneNode::Kind::Shape) +
                             count(doc.root.get(), SceneNode::Kind::Text),
                         shapes);
            if (frameCount >= 0)
                QCOMPARE(doc.root->clip().frameCount, frameCount);
        }
        doc = SvgSceneReader::Document();

        // The window shows its empty movie in place of a refused one.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("film.svg"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(data);
        f.close();
        Scene scene;
        scene.setMovie(file);
        QCOMPARE(scene.isEmpty(), !loads);
        QImage image(200, 150, QImage::Format_ARGB32_Premultiplied);
        {
            QPainter painter(&image);
            scene.paint(&painter, QRectF(image.rect()));
        }
        // The processor time taken, whatever else the machine does: a bound
        // to catch what took minutes or never ended (bench_damaged_movies
        // measures the time each takes).
        const double seconds = double(std::clock() - start) / CLOCKS_PER_SEC;
        QVERIFY2(seconds < 5, qPrintable(QString::number(seconds)));
        scene.stepAnimation();
        if (loads && frameCount > 0) {
            scene.GotoFrame(INT_MAX);
            QCOMPARE(scene.clipFrame(QString()), frameCount - 1);
        }
    }

    void pathEndsAtNumberAfterClose()
    {
        const QRectF b = SvgSceneReader::parsePathData(QStringLiteral("M0 0 L4 0 L4 3 Z 5 L 9 9")).boundingRect();
        QCOMPARE(b, QRectF(0, 0, 4, 3));
    }

    // Numbers of the file to the last bit; one that is no number, or out of
    // range, is not taken (here the inherited stroke width stays).
    void numbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");

        QTest::newRow("plus sign") << QStringLiteral("+1.5") << 1.5;
        QTest::newRow("no integer part") << QStringLiteral(".25") << 0.25;
        QTest::newRow("no fraction") << QStringLiteral("5.") << 5.0;
        QTest::newRow("exponent") << QStringLiteral("1.25E+2") << 125.0;
        QTest::newRow("0.1") << QStringLiteral("0.1") << 0.1;
        QTest::newRow("30 digits") << QStringLiteral("123456789012345678901234567890")
                                   << 123456789012345678901234567890.0;
        QTest::newRow("halfway, rounded to even") << QStringLiteral("9007199254740993") << 9007199254740992.0;
        QTest::newRow("70 characters")
            << QStringLiteral("0.0000000000000000000000000000000000000000000000000000000000000000001")
            << 1e-67;
        QTest::newRow("largest") << QStringLiteral("1.7976931348623157e308") << 1.7976931348623157e308;
        QTest::newRow("smallest") << QStringLiteral("4.9406564584124654e-324") << 4.9406564584124654e-324;
        QTest::newRow("zero with a huge exponent") << QStringLiteral("0e-400") << 0.0;
        QTest::newRow("overflow") << QStringLiteral("1.8e308") << 1.0;
        QTest::newRow("underflow") << QStringLiteral("1e-400") << 1.0;
        QTest::newRow("Arabic-Indic digits") << QStringLiteral("\u0661\u0662") << 1.0;
        QTest::newRow("sign only") << QStringLiteral("+") << 1.0;
    }
    void numbers()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        SvgSceneReader::Document doc;
        QVERIFY(SvgSceneReader::readData(
            svg("<rect width=\"2\" height=\"2\" stroke-width=\"" + text.toUtf8() + "\"/>"), doc));
        const double read = doc.root->children.front()->strokeWidth;
        QCOMPARE(std::bit_cast<quint64>(read), std::bit_cast<quint64>(value));
    }

    // A style="" declaration wins over the attribute; of two declarations of
    // a property the last one counts, its name read without regard to case.
    void styleDeclarations_data()
    {
        QTest::addColumn<QByteArray>("attributes");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<double>("strokeWidth");

        QTest::newRow("attributes") << QByteArray("fill=\"#102030\" stroke-width=\" 3 \"")
                                    << QColor(0x10, 0x20, 0x30) << 3.0;
        QTest::newRow("style over attribute")
            << QByteArray("fill=\"red\" style=\"fill:blue\"") << QColor(Qt::blue) << 1.0;
        QTest::newRow("last declaration, any case")
            << QByteArray("style=\" FILL : red ;; Fill:#00FF00; stroke-width:\t5 ;\"") << QColor(0, 255, 0) << 5.0;
        QTest::newRow("declaration without value")
            << QByteArray("fill=\"red\" style=\"fill;stroke-width\"") << QColor(Qt::red) << 1.0;
        QTest::newRow("bare hex, upper case") << QByteArray("fill=\"0XAABBCC\"") << QColor(0xAA, 0xBB, 0xCC) << 1.0;
        QTest::newRow("rgb()") << QByteArray("fill=\"RGB(10%, 20, 300)\"") << QColor(26, 20, 255) << 1.0;
    }
    void styleDeclarations()
    {
        QFETCH(QByteArray, attributes);
        QFETCH(QColor, fill);
        QFETCH(double, strokeWidth);
        SvgSceneReader::Document doc;
        QVERIFY(SvgSceneReader::readData(svg("<rect width=\"2\" height=\"2\" " + attributes + "/>"), doc));
        QCOMPARE(doc.root->children.size(), size_t(1));
        const SceneNode* rect = doc.root->children.front().get();
        QCOMPARE(rect->fill, fill);
        QCOMPARE(rect->strokeWidth, strokeWidth);
    }

    // The text of the file in its encoding; a fault in the encoding anywhere
    // refuses the whole movie, however far into the file it lies.
    void encodings_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("loads");

        const QByteArray clip = "<g data-clip=\"a\" data-target=\"citt\xC3\xA0\"/>";
        const QByteArray filler = QByteArray("<rect width=\"1\" height=\"1\"/>\n").repeated(2000);
        QTest::newRow("UTF-8") << svg(clip + filler) << true;
        QTest::newRow("UTF-8 with a byte order mark") << "\xEF\xBB\xBF" + svg(clip + filler) << true;
        QTest::newRow("Latin-1 declared")
            << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" +
                   svg("<g data-clip=\"a\" data-target=\"citt\xE0\"/>" + filler)
            << true;
        QString utf16 = QString::fromUtf8(svg(clip + filler));
        QTest::newRow("UTF-16")
            << QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char*>(utf16.utf16()), utf16.size() * 2)
            << true;
        QTest::newRow("fault at the end") << svg(clip + filler + "<rect x=\"\xE0\"/>") << false;
        QTest::newRow("fault in the middle") << svg(clip + filler + "<rect x=\"\xE0\"/>" + filler) << false;
    }
    void encodings()
    {
        QFETCH(QByteArray, data);
        QFETCH(bool, loads);
        SvgSceneReader::Document doc;
        QCOMPARE(SvgSceneReader::readData(data, doc), loads);
        if (loads) {
            QCOMPARE(doc.root->children.size(), size_t(2001));
            QCOMPARE(doc.root->children.front()->clip().targetCommand, QStringLiteral("citt\u00E0"));
        }
    }
};

QTEST_MAIN(TestSvgSceneReader)
#include "tst_SvgSceneReader.moc"
