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
                QCOMPARE(doc.root->frameCount, frameCount);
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
};

QTEST_MAIN(TestSvgSceneReader)
#include "tst_SvgSceneReader.moc"
