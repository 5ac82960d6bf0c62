// SPDX-License-Identifier: GPL-3.0-or-later
#include "Scene.h"
#include "SceneCache.h"
#include "SvgSceneReader.h"

#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

namespace {
// Joins the fixture directory with the file name. LURENA_FIXTURES is pasted next to the "/"
// literal inside QStringLiteral, so the macro must expand to a string literal.
QString fixture(const char* name)
{
    return QStringLiteral(LURENA_FIXTURES "/") + QLatin1String(name);
}

// Fills the image black first, then paints the scene over the whole image. The scene fills what it
// covers itself: the margins take the background colour, and an empty scene paints white.
QImage render(const Scene& s, const QSize& size)
{
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::black);
    QPainter p(&img);
    s.paint(&p, QRectF(QPointF(0, 0), QSizeF(size)));
    return img;
}

// Colour at a stage point when the 400 x 300 stage is drawn at 800 x 600.
QColor pixel(const QImage& img, double x, double y)
{
    // Truncates to whole pixels. For example, stage point (200, 60) reads image pixel (400, 120).
    // It only holds for 800 x 600 images of the 400 x 300 fixture stage.
    return img.pixelColor(int(x * 2), int(y * 2));
}

// The largest difference of one colour channel between window and the scene
// painted straight into an image of the same size (target: logical pixels).
int differenceFromDirect(const Scene& s, const QImage& window, const QRect& target)
{
    // The reference image has the window's size and device pixel ratio, so painting the logical
    // target covers the same device pixels as the cached window. The opaque format matches the
    // window's.
    QImage direct(window.size(), QImage::Format_RGB32);
    direct.setDevicePixelRatio(window.devicePixelRatio());
    {
        QPainter p(&direct);
        s.paint(&p, QRectF(target));
    }
    // Compares every device pixel on red, green and blue only, ignoring alpha, and keeps the
    // largest single-channel gap. Callers accept up to 3 to allow for rounding between the cached
    // and the direct path.
    int worst = 0;
    for (int y = 0; y < direct.height(); ++y)
        for (int x = 0; x < direct.width(); ++x) {
            const QRgb a = window.pixel(x, y), b = direct.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))});
        }
    return worst;
}

// A movie of one clip, with the file time given.
bool writeOneClipMovie(const QString& file, const QByteArray& clip, const QDateTime& when)
{
    // Truncates any earlier content, so a second call replaces the movie.
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // A minimal movie: a 100 x 100 stage holding one group named by data-clip with one rectangle
    // in it. The clip is therefore listed as "_root." followed by its name.
    f.write("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\"><g data-clip=\"" + clip +
            "\"><rect width=\"10\" height=\"10\"/></g></svg>");
    f.close();
    // Reopens in ReadWrite, which does not truncate, because setFileTime works on an open file. It
    // gives false if either open or the time change fails. Callers set explicit times ten seconds
    // apart, so a rewrite looks newer whatever the clock resolution.
    return f.open(QIODevice::ReadWrite) && f.setFileTime(when, QFileDevice::FileModificationTime);
}

// Colours a clip by the variable pair the scene listens for: first the clip path, then the hex
// colour. Every call here sends them in that order.
void colour(Scene& s, const QString& path, const QString& rrggbb)
{
    s.SetVariable(QStringLiteral("QualeOggetto"), path);
    s.SetVariable(QStringLiteral("TestoColore.QualeColore"), rrggbb);
}

// Rows "1" and "2" of a column dpr: device pixels as logical ones, and twice as many.
void wholeAndDoubleRatios()
{
    // Only two test functions take these rows; cacheMatchesDirectPainting_data repeats them and
    // adds 1.5.
    QTest::addColumn<double>("dpr");
    QTest::newRow("1") << 1.0;
    QTest::newRow("2") << 2.0;
}
} // namespace

// Each private slot is run as one test, and a slot ending in _data supplies the rows that the slot
// of the same name reads with QFETCH.
class TestScene : public QObject
{
    Q_OBJECT
private slots:
    // Runs before every test function. Only operationLog sets the variable, and a failure there
    // returns before its own unset, so clearing it here keeps a log file from reaching later
    // tests.
    void init()
    {
        qunsetenv("LURENA_SCENE_LOG");
    }

    // The stage size and background read here are what the pixel probes and coordinates in the
    // other tests rely on.
    void loadsTheMovie()
    {
        Scene s;
        QVERIFY(s.isEmpty());
        s.setMovie(fixture("scene.svg"));
        QVERIFY(!s.isEmpty());
        QCOMPARE(s.stageSize(), QSizeF(400, 300));
        QCOMPARE(s.backgroundColour(), QColor(0xFF, 0xFF, 0xCC));
        // Counts every clip path the fixture yields, nested parts included.
        QCOMPARE(s.clipPaths().size(), 13);
    }

    // Clip lookup ignores case and takes paths with or without "_root.". A path must still start
    // from a child of the root, so a bare part name such as "tetto" is unknown.
    void clipPaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("known");
        QTest::newRow("full") << "_root.casa1.tetto" << true;
        QTest::newRow("without _root") << "casa1.tetto" << true;
        QTest::newRow("any case") << "_ROOT.Casa1.TETTO" << true;
        QTest::newRow("second house") << "casa2.tetto" << true;
        QTest::newRow("root") << "_root" << true;
        QTest::newRow("unknown") << "_root.casa3" << false;
        QTest::newRow("not from the root") << "tetto" << false;
        QTest::newRow("unknown part") << "casa1.porta" << false;
    }
    void clipPaths()
    {
        QFETCH(QString, path);
        QFETCH(bool, known);
        Scene s;
        s.setMovie(fixture("scene.svg"));
        QCOMPARE(s.hasClip(path), known);
    }

    // A failed load after a good one does not keep the previous movie; the scene ends up empty.
    void missingMovieLeavesTheSceneEmpty()
    {
        Scene s;
        s.setMovie(fixture("scene.svg"));
        s.setMovie(fixture("nonexistent.swf"));
        QVERIFY(s.isEmpty());
        // Operations on an empty scene do nothing but are recorded.
        s.TSetProperty(QStringLiteral("_root.f1"), Scene::Visible, QStringLiteral("0"));
        colour(s, QStringLiteral("_root.f1"), QStringLiteral("FF0000"));
        s.GotoFrame(2);
        // Six entries: the two Movie loads, the TSetProperty, the two SetVariable calls from
        // colour(), and the GotoFrame.
        QCOMPARE(s.operationLog().size(), 6);
        QImage img = render(s, QSize(40, 30));
        // With nothing loaded the painted scene is white, not the black render() started from.
        QCOMPARE(img.pixelColor(20, 15), QColor(Qt::white));
    }

    // The movie is named with backslashes, a lower-case ".swf" and a lower-case folder, yet the
    // scene finds "SWF/F1.SVG" beside it. The name lookup must ignore case even on case-sensitive
    // file systems.
    void swfReadsTheSvgBesideIt()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QDir(dir.path()).mkdir(QStringLiteral("SWF"));
        QVERIFY(QFile::copy(fixture("scene.svg"), dir.path() + QStringLiteral("/SWF/F1.SVG")));
        Scene s;
        s.setMovie(dir.path() + QStringLiteral("\\swf\\f1.swf"));
        QVERIFY(!s.isEmpty());
        // movie() gives back the name exactly as it was set, not the file that was read.
        QCOMPARE(s.movie(), dir.path() + QStringLiteral("\\swf\\f1.swf"));
        QVERIFY(s.hasClip(QStringLiteral("_root.f1.tondo")));
    }

    // A colour is six hex digits in either case, with or without '#', and the clip asked about may
    // differ from the target by the "_root." prefix. An unknown clip or a value that is not hex
    // leaves clipColour invalid.
    void colourPairRule_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("clip");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("upper case") << "_root.f1.tondo" << "0000FF" << "f1.tondo" << QColor(0, 0, 255);
        QTest::newRow("lower case") << "_root.f1.tondo" << "ffff00" << "f1.tondo" << QColor(255, 255, 0);
        QTest::newRow("with #") << "f1.tondo" << "#FF0000" << "_root.f1.tondo" << QColor(255, 0, 0);
        QTest::newRow("unknown clip") << "_root.f9.tondo" << "FF0000" << "f1.tondo" << QColor();
        QTest::newRow("no colour") << "_root.f1.tondo" << "verde" << "f1.tondo" << QColor();
    }
    void colourPairRule()
    {
        QFETCH(QString, target);
        QFETCH(QString, value);
        QFETCH(QString, clip);
        QFETCH(QColor, expected);
        Scene s;
        s.setMovie(fixture("scene.svg"));
        colour(s, target, value);
        QCOMPARE(s.clipColour(clip), expected);
    }

    void colourGoesToTheMarkedPartsOnly()
    {
        Scene s;
        s.setMovie(fixture("scene.svg"));
        colour(s, QStringLiteral("_root.casa1.tetto"), QStringLiteral("00FF00"));
        colour(s, QStringLiteral("_root.f1.tondo"), QStringLiteral("0000FF"));
        // Drawn at 800 x 600 so that pixel() maps stage points to image pixels.
        const QImage img = render(s, QSize(800, 600));
        // casa1 at (60,120): the roof polygon takes the colour, its window does not.
        QCOMPARE(pixel(img, 60 + 20, 120 + 36), QColor(0, 255, 0));
        QCOMPARE(pixel(img, 60 + 50, 120 + 24), QColor(255, 255, 255));
        // A clip without marked parts: its own shapes take the fill.
        QCOMPARE(pixel(img, 200 - 12, 60 + 10), QColor(0, 0, 255));
        // The walls belong to casa1, not to its roof.
        QCOMPARE(pixel(img, 60 + 10, 120 + 60), QColor(0xF5, 0xDE, 0xB3));
    }

    // Only "0" hides; any other value shows.
    void visibility_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("visible");
        QTest::newRow("0 hides") << "0" << false;
        QTest::newRow("1 shows") << "1" << true;
        QTest::newRow("2 shows") << "2" << true;
        QTest::newRow("3 shows") << "3" << true;
    }
    void visibility()
    {
        QFETCH(QString, value);
        QFETCH(bool, visible);
        Scene s;
        s.setMovie(fixture("scene.svg"));
        const QString clip = QStringLiteral("_root.f1.buchi1");
        // Hidden first, so the rows with "1", "2" and "3" prove a hidden clip is shown again
        // rather than left as it was.
        s.TSetProperty(clip, Scene::Visible, QStringLiteral("0"));
        s.TSetProperty(clip, Scene::Visible, value);
        QCOMPARE(s.isClipVisible(clip), visible);
        const QImage img = render(s, QSize(800, 600));
        // The hole is black; the body beneath it is grey.
        QCOMPARE(pixel(img, 200, 60 - 12) == QColor(Qt::black), visible);
    }

    // The clip is hidden by the file itself. A hidden clip cannot be hit by clipAt, and once shown
    // it is reported by its full path with "_root".
    void clipHiddenInTheFileStartsHidden()
    {
        Scene s;
        s.setMovie(fixture("scene.svg"));
        QVERIFY(!s.isClipVisible(QStringLiteral("f1.quadrato")));
        QVERIFY(s.clipAt(QPointF(200 + 16, 60 - 16)).isEmpty());
        s.TSetProperty(QStringLiteral("f1.quadrato"), Scene::Visible, QStringLiteral("1"));
        QCOMPARE(s.clipAt(QPointF(200 + 16, 60 - 16)), QStringLiteral("_root.f1.quadrato"));
    }

    // Worked numbers: the circle's outer edge is 18 + 0.75 = 18.75 from (200, 60), so its bounds
    // are (181.25, 41.25, 37.5, 37.5). _xscale 50 halves the width about x = 200: 18.75 wide from
    // 190.625. _yscale 25 gives 9.375 high from 55.3125. _x -20 puts the left at -38.75, and _y
    // 100 puts the top at 81.25. Turning a circle by 180 degrees, or a value that is no number,
    // leaves the bounds as they are.
    void scaleAndRotation_data()
    {
        QTest::addColumn<int>("property");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QRectF>("bounds");
        // f1.tondo is a circle of radius 18 (stroke 1.5) at (200, 60).
        QTest::newRow("_xscale 50") << int(Scene::XScale) << "50" << QRectF(190.6, 41.25, 18.8, 37.5);
        QTest::newRow("_yscale 25") << int(Scene::YScale) << "25" << QRectF(181.25, 55.3, 37.5, 9.4);
        QTest::newRow("_x") << int(Scene::X) << "-20" << QRectF(-38.75, 41.25, 37.5, 37.5);
        QTest::newRow("_y") << int(Scene::Y) << "100" << QRectF(181.25, 81.25, 37.5, 37.5);
        QTest::newRow("_rotation 180") << int(Scene::Rotation) << "180" << QRectF(181.25, 41.25, 37.5, 37.5);
        QTest::newRow("no number") << int(Scene::XScale) << "molto" << QRectF(181.25, 41.25, 37.5, 37.5);
    }
    // Compares within 0.2 so the rounded expectations match, and on failure prints the bounds
    // actually found.
    void scaleAndRotation()
    {
        QFETCH(int, property);
        QFETCH(QString, value);
        QFETCH(QRectF, bounds);
        Scene s;
        s.setMovie(fixture("scene.svg"));
        s.TSetProperty(QStringLiteral("_root.f1"), property, value);
        const QRectF b = s.clipBounds(QStringLiteral("_root.f1.tondo"));
        QVERIFY2(std::abs(b.left() - bounds.left()) < 0.2 && std::abs(b.top() - bounds.top()) < 0.2 &&
                     std::abs(b.width() - bounds.width()) < 0.2 &&
                     std::abs(b.height() - bounds.height()) < 0.2,
                 qPrintable(QStringLiteral("%1 %2 %3 %4").arg(b.left()).arg(b.top()).arg(b.width()).arg(b.height())));
    }

    // f1's registration point is its centre, (200, 60). The hole at y = 60 - 12 = 48 is found at
    // 60 + 12 = 72 after the turn.
    void rotationTurnsAroundTheRegistrationPoint()
    {
        Scene s;
        s.setMovie(fixture("scene.svg"));
        // The hole sits above the centre; turned by 180 degrees it sits below.
        s.TSetProperty(QStringLiteral("_root.f1"), Scene::Rotation, QStringLiteral("180"));
        QCOMPARE(s.clipAt(QPointF(200, 60 + 12)), QStringLiteral("_root.f1.buchi1"));
        // Rotation reads back as given, and the registration point does not move: X stays 200.
        QCOMPARE(s.clipProperty(QStringLiteral("f1"), Scene::Rotation), 180.0);
        QCOMPARE(s.clipProperty(QStringLiteral("f1"), Scene::X), 200.0);
    }

    // Frames count from 0 and the clip has three. Asking for frame 7 stops at the last one, 2.
    void frames_data()
    {
        QTest::addColumn<int>("frame");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QColor>("centre");
        QTest::newRow("0") << 0 << 0 << QColor(0x99, 0x99, 0x99);
        QTest::newRow("1") << 1 << 1 << QColor(0x2E, 0x7D, 0x32);
        QTest::newRow("2") << 2 << 2 << QColor(0xC6, 0x28, 0x28);
        QTest::newRow("past the last") << 7 << 2 << QColor(0xC6, 0x28, 0x28);
    }
    void frames()
    {
        QFETCH(int, frame);
        QFETCH(int, shown);
        QFETCH(QColor, centre);
        Scene s;
        s.setMovie(fixture("scene.svg"));
        QCOMPARE(s.clipFrameCount(QStringLiteral("segnale")), 3);
        s.TGotoFrame(QStringLiteral("segnale"), frame);
        QCOMPARE(s.clipFrame(QStringLiteral("_root.segnale")), shown);
        const QImage img = render(s, QSize(800, 600));
        // Segnale is at (30, 40); each frame draws across its centre.
        const QPointF probe = shown == 1 ? QPointF(30 - 3, 40 + 8) : QPointF(30, 40);
        QCOMPARE(pixel(img, probe.x(), probe.y()), centre);
    }

    // Neither unknown clip paths nor a clip name the movie lacks emit changed or alter any clip.
    void unknownPathsAreIgnored()
    {
        Scene s;
        s.setMovie(fixture("scene.svg"));
        QSignalSpy spy(&s, &Scene::changed);
        s.TSetProperty(QStringLiteral("_root.f7.tondo"), Scene::Visible, QStringLiteral("0"));
        s.TGotoFrame(QStringLiteral("semaforo"), 1);
        colour(s, QStringLiteral("_root.casa9"), QStringLiteral("FF0000"));
        QCOMPARE(spy.size(), 0);
        QVERIFY(s.isClipVisible(QStringLiteral("f1.tondo")));
    }

    // Loading the same file again resets every kind of change made below: colour, visibility,
    // scale, frame, disabling and stored variables.
    void newMovieResetsEveryClip()
    {
        Scene s;
        s.setMovie(fixture("scene.svg"));
        colour(s, QStringLiteral("f1.tondo"), QStringLiteral("FF0000"));
        s.TSetProperty(QStringLiteral("f1.tondo"), Scene::Visible, QStringLiteral("0"));
        s.TSetProperty(QStringLiteral("f1"), Scene::XScale, QStringLiteral("50"));
        s.TSetProperty(QStringLiteral("f1.quadrato"), Scene::Visible, QStringLiteral("1"));
        s.TGotoFrame(QStringLiteral("segnale"), 2);
        s.SetVariable(QStringLiteral("QualeOggetto"), QStringLiteral("casa1"));
        // The same variable pair as colouring, with the TestoDisabilita name, disables the clip
        // named in QualeOggetto.
        s.SetVariable(QStringLiteral("TestoDisabilita.QualeColore"), QStringLiteral("casa1"));
        s.setMovie(fixture("scene.svg"));
        QVERIFY(!s.clipColour(QStringLiteral("f1.tondo")).isValid());
        QVERIFY(s.isClipVisible(QStringLiteral("f1.tondo")));
        QVERIFY(!s.isClipVisible(QStringLiteral("f1.quadrato")));
        QCOMPARE(s.clipProperty(QStringLiteral("f1"), Scene::XScale), 100.0);
        QCOMPARE(s.clipFrame(QStringLiteral("segnale")), 0);
        QVERIFY(s.isClipEnabled(QStringLiteral("casa1")));
        QVERIFY(s.variable(QStringLiteral("QualeOggetto")).isEmpty());
    }

    // Each drop point is on stage. casa1's body and its roof both give "casa1" with argument
    // "tetto", while casa2 gives an empty argument. The meadow and the button report nothing.
    void dragAndDrop_data()
    {
        QTest::addColumn<QPointF>("drop");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("args");
        QTest::newRow("on casa1") << QPointF(110, 190) << "casa1" << "tetto";
        QTest::newRow("on casa1's roof") << QPointF(110, 135) << "casa1" << "tetto";
        QTest::newRow("on casa2") << QPointF(290, 200) << "casa2" << "";
        QTest::newRow("on the meadow") << QPointF(200, 250) << "" << "";
        QTest::newRow("on the button") << QPointF(340, 40) << "" << "";
    }
    void dragAndDrop()
    {
        QFETCH(QPointF, drop);
        QFETCH(QString, command);
        QFETCH(QString, args);
        Scene s;
        s.setMovie(fixture("scene.svg"));
        QPointF posAtReport(-1, -1);
        QStringList reported;
        // By the time FSCommand arrives, the dragged clip must already be released and back at its
        // place. The lambda records the position and checks draggedClip at that moment.
        connect(&s, &Scene::FSCommand, this, [&](const QString& c, const QString& a) {
            reported << c + u'|' + a;
            posAtReport = QPointF(s.clipProperty(QStringLiteral("f1"), Scene::X),
                                  s.clipProperty(QStringLiteral("f1"), Scene::Y));
            QVERIFY(s.draggedClip().isEmpty());
        });
        // The press is 5 right and 5 below f1's registration point (200, 60). That grip is kept
        // while dragging, so X = drop.x - 5.
        s.mousePress(QPointF(205, 65));
        QCOMPARE(s.draggedClip(), QStringLiteral("_root.f1"));
        s.mouseMove(QPointF(150, 100));
        s.mouseMove(drop);
        // The clip follows the pointer, keeping the grip.
        QCOMPARE(s.clipProperty(QStringLiteral("f1"), Scene::X), drop.x() - 5);
        // The dragged clip lies over whatever it is dropped on, so the point under the pointer is
        // its own circle.
        QCOMPARE(s.clipAt(drop), QStringLiteral("_root.f1.tondo"));
        s.mouseRelease(drop);
        QVERIFY(s.draggedClip().isEmpty());
        // After the drop the clip returns to its starting point, whatever the target.
        QCOMPARE(s.clipProperty(QStringLiteral("f1"), Scene::X), 200.0);
        QCOMPARE(s.clipProperty(QStringLiteral("f1"), Scene::Y), 60.0);
        if (command.isEmpty()) {
            QVERIFY(reported.isEmpty());
        } else {
            QCOMPARE(reported, QStringList{command + u'|' + args});
            QCOMPARE(posAtReport, QPointF(200, 60));  // put back before the report
            QCOMPARE(s.operationLog().last(), QStringLiteral("FSCommand\t%1\t%2").arg(command, args));
        }
    }

    // Both press and release must fall on the button: on its shape or its text. The corner point
    // 18 right and 18 below the centre is outside the circle.
    void click_data()
    {
        QTest::addColumn<QPointF>("press");
        QTest::addColumn<QPointF>("release");
        QTest::addColumn<bool>("reported");
        QTest::newRow("on the button") << QPointF(340, 40) << QPointF(345, 45) << true;
        QTest::newRow("on its text") << QPointF(341, 40) << QPointF(341, 40) << true;
        QTest::newRow("released elsewhere") << QPointF(340, 40) << QPointF(200, 250) << false;
        QTest::newRow("pressed elsewhere") << QPointF(300, 40) << QPointF(340, 40) << false;
        QTest::newRow("outside the circle") << QPointF(340 + 18, 40 + 18) << QPointF(340 + 18, 40 + 18) << false;
    }
    void click()
    {
        QFETCH(QPointF, press);
        QFETCH(QPointF, release);
        QFETCH(bool, reported);
        Scene s;
        s.setMovie(fixture("scene.svg"));
        QSignalSpy spy(&s, &Scene::FSCommand);
        s.mousePress(press);
        s.mouseRelease(release);
        // The button reports "bottone3" with argument "x".
        QCOMPARE(spy.size(), reported ? 1 : 0);
        if (reported) {
            QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("bottone3"));
            QCOMPARE(spy.at(0).at(1).toString(), QStringLiteral("x"));
        }
    }

    // Rows: disabling the dragged clip or one of its parts stops the drag. Disabling the target
    // stops that report, but disabling a different clip leaves the drop on casa1 reported. A
    // disabled button gives no click.
    void disabledClips_data()
    {
        QTest::addColumn<QString>("disabled");
        QTest::addColumn<QPointF>("press");
        QTest::addColumn<QPointF>("release");
        QTest::addColumn<QString>("command");
        QTest::newRow("dragged clip") << "_root.f1" << QPointF(200, 60) << QPointF(110, 190) << "";
        QTest::newRow("part of the dragged clip") << "_root.f1.tondo" << QPointF(190, 60) << QPointF(110, 190) << "";
        QTest::newRow("target") << "_root.casa1" << QPointF(200, 60) << QPointF(110, 190) << "";
        QTest::newRow("other target") << "_root.casa2" << QPointF(200, 60) << QPointF(110, 190) << "casa1";
        QTest::newRow("button") << "bottone" << QPointF(340, 40) << QPointF(340, 40) << "";
    }
    void disabledClips()
    {
        QFETCH(QString, disabled);
        QFETCH(QPointF, press);
        QFETCH(QPointF, release);
        QFETCH(QString, command);
        Scene s;
        s.setMovie(fixture("scene.svg"));
        QSignalSpy spy(&s, &Scene::FSCommand);
        s.SetVariable(QStringLiteral("QualeOggetto"), disabled);
        s.SetVariable(QStringLiteral("TestoDisabilita.QualeColore"), disabled);
        // The clip is disabled as soon as the second variable arrives.
        QVERIFY(!s.isClipEnabled(disabled));
        s.mousePress(press);
        s.mouseMove(release);
        s.mouseRelease(release);
        QCOMPARE(spy.size(), command.isEmpty() ? 0 : 1);
        if (!command.isEmpty())
            QCOMPARE(spy.at(0).at(0).toString(), command);

        // Enabled again, it answers again.
        spy.clear();
        // TestoRiabilita enables again the clip named in QualeOggetto. The same gesture then gives
        // exactly one report.
        s.SetVariable(QStringLiteral("QualeOggetto"), disabled);
        s.SetVariable(QStringLiteral("TestoRiabilita.QualeColore"), disabled);
        QVERIFY(s.isClipEnabled(disabled));
        s.mousePress(press);
        s.mouseMove(release);
        s.mouseRelease(release);
        QCOMPARE(spy.size(), 1);
    }

    // With LURENA_SCENE_LOG naming a file, every logged operation goes both to operationLog and to
    // that file as tab-separated lines. Mouse presses and releases are not logged; only the
    // FSCommand they cause is.
    void operationLog()
    {
        QTemporaryDir dir;
        const QString file = dir.path() + QStringLiteral("/scene.log");
        // Set before the scene is made so the Movie entry reaches the file.
        qputenv("LURENA_SCENE_LOG", file.toLocal8Bit());
        Scene s;
        s.setMovie(fixture("scene.svg"));
        s.setBGColor(QStringLiteral("FFFFF8"));
        colour(s, QStringLiteral("_root.f1.tondo"), QStringLiteral("FF0000"));
        s.TSetProperty(QStringLiteral("_root.f1.buchi1"), Scene::Visible, QStringLiteral("0"));
        s.TGotoFrame(QStringLiteral("segnale"), 1);
        s.GotoFrame(0);
        s.mousePress(QPointF(340, 40));
        s.mouseRelease(QPointF(340, 40));
        const QStringList expected{
            QStringLiteral("Movie\t") + fixture("scene.svg"),
            QStringLiteral("BGColor\tFFFFF8"),
            QStringLiteral("SetVariable\tQualeOggetto\t_root.f1.tondo"),
            QStringLiteral("SetVariable\tTestoColore.QualeColore\tFF0000"),
            QStringLiteral("TSetProperty\t_root.f1.buchi1\t7\t0"),
            QStringLiteral("TGotoFrame\tsegnale\t1"),
            QStringLiteral("GotoFrame\t0"),
            QStringLiteral("FSCommand\tbottone3\tx"),
        };
        QCOMPARE(s.operationLog(), expected);
        // setBGColor takes the same six-digit hex form as the colour variables.
        QCOMPARE(s.backgroundColour(), QColor(0xFF, 0xFF, 0xF8));
        qunsetenv("LURENA_SCENE_LOG");
        // The file follows the variable at each operation: once it is unset, later entries no
        // longer reach the file, which keeps exactly the lines above.
        s.GotoFrame(1);  // no longer written to the file
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines, expected);
        // clearLog empties only the in-memory list.
        s.clearLog();
        QVERIFY(s.operationLog().isEmpty());
    }

    // changed carries the stage rectangle to repaint. Here it surrounds just the hole at (200, 48)
    // and stays under 10 x 10, not the whole stage.
    void changedCoversOnlyTheClip()
    {
        Scene s;
        s.setMovie(fixture("scene.svg"));
        QSignalSpy spy(&s, &Scene::changed);
        s.TSetProperty(QStringLiteral("_root.f1.buchi1"), Scene::Visible, QStringLiteral("0"));
        QCOMPARE(spy.size(), 1);
        const QRectF r = spy.at(0).at(0).toRectF();
        QVERIFY(r.contains(QPointF(200, 48)));
        QVERIFY(r.width() < 10 && r.height() < 10);
        // Showing it again when shown changes nothing.
        spy.clear();
        s.TSetProperty(QStringLiteral("_root.f1.buchi1"), Scene::Visible, QStringLiteral("0"));
        QCOMPARE(spy.size(), 0);
    }

    // For a 1000 x 300 target the scale is 300 / 300 = 1. The 400-wide stage is centred with (1000
    // - 400) / 2 = 300 on each side, so stage (0, 0) maps to (300, 0) and (400, 300) to (700,
    // 300).
    void fitsKeepingProportions()
    {
        Scene s;
        s.setMovie(fixture("scene.svg"));
        // A wide target: margins left and right take the background.
        const QImage img = render(s, QSize(1000, 300));
        QCOMPARE(img.pixelColor(10, 150), QColor(0xFF, 0xFF, 0xCC));
        QCOMPARE(img.pixelColor(990, 290), QColor(0xFF, 0xFF, 0xCC));
        QCOMPARE(img.pixelColor(300 + 10, 290), QColor(0x8B, 0xC3, 0x4A));  // the meadow
        const QTransform t = s.stageToTarget(QRectF(0, 0, 1000, 300));
        QCOMPARE(t.map(QPointF(0, 0)), QPointF(300, 0));
        QCOMPARE(t.map(QPointF(400, 300)), QPointF(700, 300));
    }

    // The fixture's root has three frames and loops. "ruota" stops on its last frame, 1, and then
    // reports not playing. GotoFrame stops the root, so a further step leaves it on frame 1. An
    // empty path stands for the root.
    void animation()
    {
        Scene s;
        s.setMovie(fixture("anim.svg"));
        QVERIFY(s.isPlaying(QStringLiteral("_root")));
        QVERIFY(s.isPlaying(QStringLiteral("ruota")));
        QCOMPARE(s.clipFrameCount(QString()), 3);
        s.stepAnimation();
        s.stepAnimation();
        QCOMPARE(s.clipFrame(QString()), 2);
        QCOMPARE(s.clipFrame(QStringLiteral("ruota")), 1);
        s.stepAnimation();
        QCOMPARE(s.clipFrame(QString()), 0);            // loops
        QCOMPARE(s.clipFrame(QStringLiteral("ruota")), 1);  // stays on its last frame
        QVERIFY(!s.isPlaying(QStringLiteral("ruota")));
        s.GotoFrame(1);
        QVERIFY(!s.isPlaying(QString()));
        s.stepAnimation();
        QCOMPARE(s.clipFrame(QString()), 1);
    }

    void animationRunsByItself()
    {
        Scene s;
        s.setMovie(fixture("anim.svg"));
        // The scene steps itself on a timer, so within two seconds the root leaves frame 0 with no
        // stepAnimation call.
        QTRY_VERIFY_WITH_TIMEOUT(s.clipFrame(QString()) != 0, 2000);
    }

    // In this movie a click anywhere on the stage, drawn or not, reports "tazza". Disabling
    // "_root" silences the whole stage.
    void wholeMovieClick()
    {
        Scene s;
        s.setMovie(fixture("anim.svg"));
        QSignalSpy spy(&s, &Scene::FSCommand);
        s.mousePress(QPointF(5, 95));  // on nothing drawn
        s.mouseRelease(QPointF(5, 95));
        s.mousePress(QPointF(20, 70));  // on a part
        s.mouseRelease(QPointF(20, 70));
        QCOMPARE(spy.size(), 2);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("tazza"));
        // Colouring a part of a clip, as the cup movies do.
        colour(s, QStringLiteral("brolla.interno"), QStringLiteral("00FF00"));
        QCOMPARE(s.clipColour(QStringLiteral("_root.brolla.interno")), QColor(0, 255, 0));
        // The whole movie disabled answers nothing.
        spy.clear();
        s.SetVariable(QStringLiteral("QualeOggetto"), QStringLiteral("_root"));
        s.SetVariable(QStringLiteral("TestoDisabilita.QualeColore"), QStringLiteral("_root"));
        s.mousePress(QPointF(5, 95));
        s.mouseRelease(QPointF(5, 95));
        QCOMPARE(spy.size(), 0);
    }

    // Worked numbers: a 10-radius half circle from (0, 0) to (20, 0) bulges up (y from -10) with
    // sweep 1 and down with sweep 0. A radius of 1 is too small for the 20 span, so it is scaled
    // up to 10 as SVG requires, giving the same half circle.
    void pathData_data()
    {
        QTest::addColumn<QString>("d");
        QTest::addColumn<QRectF>("bounds");
        QTest::newRow("arc up") << "M0 0 A 10 10 0 0 1 20 0" << QRectF(0, -10, 20, 10);
        QTest::newRow("arc down") << "M0 0 A 10 10 0 0 0 20 0" << QRectF(0, 0, 20, 10);
        // Relative end point (0, 0.001) with the large-arc flag and sweep 0: nearly a full circle
        // of radius 10 to the left, x from -20 to 0 and y from -10 to 10.
        QTest::newRow("large arc") << "M0 0 a 10 10 0 1 0 0 0.001" << QRectF(-20, -10, 20, 20);
        QTest::newRow("radius too small") << "M0 0 A 1 1 0 0 1 20 0" << QRectF(0, -10, 20, 10);
        QTest::newRow("compact flags") << "M0,0a10,10,0,0,1,20,0" << QRectF(0, -10, 20, 10);
        // Relative moves and lines: from (10, 10), right 10, down 10, back 10, then closed, which
        // makes the square 10..20.
        QTest::newRow("relative lines") << "m10 10 l10 0 0 10 h-10 z" << QRectF(10, 10, 10, 10);
        // Read as M 1.5 0.5 L -1 -2: a sign or a second point starts a new number. The bounds run
        // x -1..1.5 and y -2..0.5, so the box is 2.5 x 2.5.
        QTest::newRow("packed numbers") << "M1.5.5L-1-2" << QRectF(-1, -2, 2.5, 2.5);
        // The first curve's controls at y = 10 give a peak of 0.75 x 10 = 7.5 at its middle. S
        // mirrors the control (10, 10) to (10, -10), so the second curve dips to -7.5, and the
        // height is 15.
        QTest::newRow("cubic") << "M0 0 C 0 10 10 10 10 0 S 20 -10 20 0" << QRectF(0, -7.5, 20, 15);
    }
    void pathData()
    {
        QFETCH(QString, d);
        QFETCH(QRectF, bounds);
        // Only the bounding box is compared, within 0.05, so curves are checked by their extremes.
        const QRectF b = SvgSceneReader::parsePathData(d).boundingRect();
        QVERIFY2(std::abs(b.left() - bounds.left()) < 0.05 && std::abs(b.top() - bounds.top()) < 0.05 &&
                     std::abs(b.width() - bounds.width()) < 0.05 &&
                     std::abs(b.height() - bounds.height()) < 0.05,
                 qPrintable(QStringLiteral("%1 %2 %3 %4").arg(b.left()).arg(b.top()).arg(b.width()).arg(b.height())));
    }

    void cacheMatchesDirectPainting_data()
    {
        QTest::addColumn<double>("dpr");
        QTest::newRow("1") << 1.0;
        QTest::newRow("2") << 2.0;
        QTest::newRow("1.5") << 1.5;
    }
    // The cached painter must match painting the scene directly after every kind of change, at
    // whole and fractional device pixel ratios.
    void cacheMatchesDirectPainting()
    {
        QFETCH(double, dpr);
        Scene s;
        s.setMovie(fixture("scene.svg"));
        SceneCache cache(&s);
        const QRect target(0, 0, 800, 600);
        // Sized in device pixels: at 1.5 the 800 x 600 target is 1200 x 900.
        QImage window(target.size() * dpr, QImage::Format_RGB32);
        window.setDevicePixelRatio(dpr);
        QRegion dirty;
        // stageChanged turns a stage rectangle into the window region to repaint. An empty answer
        // means the whole target, so the lambda then marks everything.
        connect(&s, &Scene::changed, this, [&](const QRectF& r) {
            const QRegion a = cache.stageChanged(r);
            dirty |= a.isEmpty() ? QRegion(target) : a;
        });
        // Repaints only the dirty region: the painter is clipped to it and the cache is asked for
        // its bounding rectangle. Then the dirty region is emptied.
        auto repaint = [&] {
            QPainter p(&window);
            p.setClipRegion(dirty);
            cache.paint(&p, target, dirty.boundingRect(), dpr);
            dirty = QRegion();
        };
        auto compare = [&](const char* step) {
            const int worst = differenceFromDirect(s, window, target);
            QVERIFY2(worst <= 3, qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(step)).arg(worst)));
        };
        // Nothing is painted yet, so the first repaint covers the whole target.
        dirty = target;
        repaint();
        compare("first");
        colour(s, QStringLiteral("casa1.tetto"), QStringLiteral("00FF00"));
        s.TSetProperty(QStringLiteral("f1.buchi1"), Scene::Visible, QStringLiteral("0"));
        s.TGotoFrame(QStringLiteral("segnale"), 2);
        repaint();
        compare("operations");
        // Pressing on f1's registration point starts a drag of f1 with no offset.
        s.mousePress(QPointF(200, 60));
        repaint();
        compare("press");
        // Forty moves of (-2.5, +3) end at (100, 180). Repainting only on every tenth move makes
        // the cache merge many changes into one paint.
        for (int i = 1; i <= 40; ++i) {
            s.mouseMove(QPointF(200 - i * 2.5, 60 + i * 3));
            if (i % 10 == 0)
                repaint();
        }
        compare("dragged");
        colour(s, QStringLiteral("f1.tondo"), QStringLiteral("FF0000"));  // the dragged clip changes
        s.TSetProperty(QStringLiteral("casa2"), Scene::Visible, QStringLiteral("0"));
        repaint();
        compare("changed while dragged");
        s.mouseRelease(QPointF(100, 180));
        repaint();
        compare("dropped");
        s.setBGColor(QStringLiteral("FFFFFF"));
        repaint();
        compare("background");
        // Kept pictures of clips and of whole figures must follow every change.
        s.TSetProperty(QStringLiteral("f1"), Scene::X, QStringLiteral("123.3"));
        repaint();
        compare("figure moved by a fraction");
        s.TSetProperty(QStringLiteral("f1"), Scene::X, QStringLiteral("153.3"));
        repaint();
        compare("figure moved by whole pixels");
        colour(s, QStringLiteral("f1.tondo"), QStringLiteral("0000FF"));
        s.TSetProperty(QStringLiteral("f1.occhi"), Scene::Visible, QStringLiteral("0"));
        repaint();
        compare("part of a figure changed");
        s.TSetProperty(QStringLiteral("casa1"), Scene::XScale, QStringLiteral("80"));
        s.TSetProperty(QStringLiteral("casa1"), Scene::Rotation, QStringLiteral("10"));
        repaint();
        compare("house scaled and turned");
        s.TGotoFrame(QStringLiteral("segnale"), 1);
        s.TSetProperty(QStringLiteral("casa2"), Scene::Visible, QStringLiteral("1"));
        repaint();
        compare("frame and shown again");
        // Reloading resets every change, so the whole drawing must come back as in the file.
        s.setMovie(fixture("scene.svg"));
        repaint();
        compare("same movie again");
    }

    // A new background colour alone is repainted around the opaque pictures
    // only; a change made before it must still be repainted whole.
    void backgroundPictureFollowsChanges_data()
    {
        QTest::addColumn<int>("change");
        QTest::newRow("colour") << 0;
        QTest::newRow("same movie again") << 1;
        QTest::newRow("drag begun") << 2;
        QTest::newRow("clip hidden") << 3;
    }
    // Rows pick the change made between two background colours. 0 recolours f1's circle, 1 reloads
    // the movie, 2 starts a drag, 3 hides f1.
    void backgroundPictureFollowsChanges()
    {
        QFETCH(int, change);
        Scene s;
        s.setMovie(fixture("scene.svg"));
        SceneCache cache(&s);
        const QRect target(0, 0, 800, 600);
        QImage window(target.size(), QImage::Format_RGB32);
        QRegion dirty = target;
        connect(&s, &Scene::changed, this, [&](const QRectF& r) {
            const QRegion a = cache.stageChanged(r);
            dirty |= a.isEmpty() ? QRegion(target) : a;
        });
        auto repaint = [&] {
            QPainter p(&window);
            p.setClipRegion(dirty);
            cache.paint(&p, target, dirty.boundingRect(), 1.0);
            dirty = QRegion();
        };
        repaint();
        colour(s, QStringLiteral("f1.tondo"), QStringLiteral("00FF00"));
        s.setBGColor(QStringLiteral("CCFFFF"));  // the picture of the shapes is made
        repaint();
        // The circle's green must be on screen before the change is tested.
        QCOMPARE(pixel(window, 200, 60), QColor(0, 0xFF, 0));
        switch (change) {
        case 0: colour(s, QStringLiteral("f1.tondo"), QStringLiteral("FF0000")); break;
        case 1: s.setMovie(fixture("scene.svg")); break;
        case 2: s.mousePress(QPointF(200, 60)); break;
        case 3: s.TSetProperty(QStringLiteral("f1"), Scene::Visible, QStringLiteral("0")); break;
        }
        s.setBGColor(QStringLiteral("FFFFCC"));
        repaint();
        const int worst = differenceFromDirect(s, window, target);
        QVERIFY2(worst <= 3, qPrintable(QString::number(worst)));
        // A press does not alter the circle's colour, so only the other rows require the green to
        // be gone: red in row 0, the file's colour in row 1, hidden in row 3.
        if (change != 2)
            QVERIFY(pixel(window, 200, 60) != QColor(0, 0xFF, 0));
    }

    // Pixels of opaque pictures do not change with the background colour:
    // they are left out of the area to repaint (where whole device pixels
    // are whole logical ones).
    void backgroundAloneRepaintsAroundPictures_data() { wholeAndDoubleRatios(); }
    // At ratio 2 a background change answers with an empty region, which means all of the target.
    // At ratio 1 the region leaves out opaque pictures and still covers the bare background.
    void backgroundAloneRepaintsAroundPictures()
    {
        QFETCH(double, dpr);
        Scene s;
        s.setMovie(fixture("scene.svg"));
        SceneCache cache(&s);
        const QRect target(0, 0, 800, 600);
        QImage window(target.size() * dpr, QImage::Format_RGB32);
        window.setDevicePixelRatio(dpr);
        {
            QPainter p(&window);
            cache.paint(&p, target, target, dpr);
        }
        QRegion changed;
        connect(&s, &Scene::changed, this, [&](const QRectF& r) { changed = cache.stageChanged(r); });
        s.setBGColor(QStringLiteral("CCFFFF"));
        if (dpr != 1) {
            QVERIFY(changed.isEmpty());  // everything
            return;
        }
        QVERIFY(!changed.isEmpty());
        // Window point (400, 520) is stage (200, 260).
        QVERIFY(!changed.contains(QPoint(400, 520)));  // the meadow, an opaque rectangle
        QVERIFY(changed.contains(QPoint(2, 2)));      // the background
        {
            QPainter p(&window);
            p.setClipRegion(changed);
            cache.paint(&p, target, changed.boundingRect(), dpr);
        }
        const int worst = differenceFromDirect(s, window, target);
        QVERIFY2(worst <= 3, qPrintable(QString::number(worst)));
    }

    // The first paint of a window fills its background while the pictures
    // are drawn: it must keep to the painter's clip (a window's other
    // widgets lie outside it) and give the same pixels inside.
    void firstPaintKeepsToItsClip_data() { wholeAndDoubleRatios(); }
    // The window starts in a marker colour. Any pixel outside the clip that is no longer the
    // marker was drawn outside the painter's clip.
    void firstPaintKeepsToItsClip()
    {
        QFETCH(double, dpr);
        Scene s;
        s.setMovie(fixture("scene.svg"));
        SceneCache cache(&s);
        const QRect target(0, 0, 800, 600);
        QImage window(target.size() * dpr, QImage::Format_RGB32);
        window.setDevicePixelRatio(dpr);
        const QColor marker(0xFF, 0, 0xFF);
        window.fill(marker);
        // Two widgets over the stage: a button in the middle, a bar along the bottom.
        const QRegion clip = QRegion(target) - QRegion(300, 200, 150, 100) - QRegion(0, 560, 800, 40);
        {
            QPainter p(&window);
            p.setClipRegion(clip);
            cache.paint(&p, target, target, dpr);
        }
        QImage direct(window.size(), QImage::Format_RGB32);
        direct.setDevicePixelRatio(dpr);
        {
            QPainter p(&direct);
            s.paint(&p, QRectF(target));
        }
        int worst = 0, touched = 0;
        for (int y = 0; y < window.height(); ++y)
            for (int x = 0; x < window.width(); ++x) {
                const QRgb a = window.pixel(x, y);
                // A device pixel is tested against the logical clip by dividing by the ratio: at
                // 2, device (601, 401) belongs to logical (300, 200).
                if (!clip.contains(QPoint(int(x / dpr), int(y / dpr)))) {
                    touched += a != marker.rgb();
                    continue;
                }
                const QRgb b = direct.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b))});
            }
        QCOMPARE(touched, 0);
        QVERIFY2(worst <= 3, qPrintable(QString::number(worst)));
    }

    // Pictures are put over the window's pixels by the player's own code:
    // the result must be the painter's to the bit, for every alpha and for
    // rows of any length (groups of pixels and what is left over).
    void blendingMatchesThePainter_data()
    {
        QTest::addColumn<QImage::Format>("format");
        QTest::addColumn<bool>("simplest");
        QTest::newRow("window") << QImage::Format_RGB32 << false;
        QTest::newRow("picture") << QImage::Format_ARGB32_Premultiplied << false;
        QTest::newRow("window, simplest") << QImage::Format_RGB32 << true;
        QTest::newRow("picture, simplest") << QImage::Format_ARGB32_Premultiplied << true;
    }
    // blendPixels(destination, source, count, simplest) puts premultiplied source pixels over the
    // first count destination pixels. It must equal a QPainter source-over draw bit for bit, with
    // either path picked by simplest.
    void blendingMatchesThePainter()
    {
        QFETCH(QImage::Format, format);
        QFETCH(bool, simplest);
        // An odd width of 41 leaves pixels over after any grouping of pixels.
        constexpr int kWidth = 41, kHeight = 64;
        QImage under(kWidth, kHeight, format), over(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
        quint32 seed = 12345;
        // A fixed-seed multiply-and-add step, so every run blends the same pixels.
        auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const quint32 v = next();
                // An opaque window gets its alpha byte forced to 255. A picture underneath takes
                // v's top byte as alpha and is premultiplied.
                under.setPixel(x, y, format == QImage::Format_RGB32 ? (v | 0xff000000) : qPremultiply(v));
                // Runs of clear, opaque and partly covered pixels, as pictures have.
                const int kind = (x / 5 + y) % 3;
                // kind = (x / 5 + y) % 3 gives runs of five: on row 0, x 0-4 clear, 5-9 opaque,
                // 10-14 a random alpha from a further draw.
                const int alpha = kind == 0 ? 0 : kind == 1 ? 255 : int(next() >> 24);
                over.setPixel(x, y, qPremultiply(qRgba(int(v >> 16) & 0xff, int(v >> 8) & 0xff, int(v) & 0xff, alpha)));
            }
        QImage blended = under;
        for (int y = 0; y < kHeight; ++y) {
            // Row y blends y % 42 pixels: rows 0..41 cover counts 0..41, and rows 42..63 start
            // again at 0.
            const int n = y % (kWidth + 1);  // rows of 0 .. kWidth pixels
            blendPixels(reinterpret_cast<quint32*>(blended.scanLine(y)),
                        reinterpret_cast<const quint32*>(over.constScanLine(y)), n, simplest);
            QImage expected = under.copy(0, y, kWidth, 1);
            if (n > 0) {  // (a painter takes an empty part for the whole image)
                QPainter p(&expected);
                p.drawImage(QPoint(0, 0), over, QRect(0, y, n, 1));
            }
            // The whole row is compared, so pixels past the count must stay as they were.
            for (int x = 0; x < kWidth; ++x)
                QCOMPARE(blended.pixel(x, y), expected.pixel(x, 0));
        }
    }

    // A movie shown again takes back the clip images kept when it was given
    // up; an image is used again only while it shows the drawing asked for.
    void keptImagesFollowTheDrawing_data()
    {
        QTest::addColumn<int>("before");  // what the first showing changed
        QTest::addColumn<int>("after");   // what the second one changes
        QTest::addColumn<int>("width");   // of the second showing
        QTest::newRow("same drawing") << 0 << 0 << 800;
        QTest::newRow("coloured, then as in the file") << 1 << 0 << 800;
        QTest::newRow("as in the file, then coloured") << 0 << 1 << 800;
        QTest::newRow("coloured twice alike") << 1 << 1 << 800;
        QTest::newRow("coloured twice otherwise") << 1 << 3 << 800;
        QTest::newRow("other frame and part hidden") << 2 << 0 << 800;
        QTest::newRow("part hidden in the second") << 0 << 2 << 800;
        QTest::newRow("other size") << 1 << 1 << 640;
        QTest::newRow("released while shown") << 1 << -1 << 800;
    }
    // Rows give the change made at the first showing, the change made after reloading (-1 means
    // releasing the images instead), and the width of the second drawing.
    void keptImagesFollowTheDrawing()
    {
        QFETCH(int, before);
        QFETCH(int, after);
        QFETCH(int, width);
        // Codes: 1 colours the circle red and casa1's roof green, 3 colours only the circle blue,
        // 2 moves "segnale" to frame 2 and swaps f1's visible parts. 0 and any other code change
        // nothing.
        auto change = [](Scene& s, int what) {
            if (what == 1) {
                colour(s, QStringLiteral("f1.tondo"), QStringLiteral("FF0000"));
                colour(s, QStringLiteral("casa1.tetto"), QStringLiteral("00FF00"));
            } else if (what == 3) {
                colour(s, QStringLiteral("f1.tondo"), QStringLiteral("0000FF"));
            } else if (what == 2) {
                s.TGotoFrame(QStringLiteral("segnale"), 2);
                s.TSetProperty(QStringLiteral("f1.occhi"), Scene::Visible, QStringLiteral("0"));
                s.TSetProperty(QStringLiteral("f1.quadrato"), Scene::Visible, QStringLiteral("1"));
            }
        };
        // Draws through a fresh cache each time. Anything reused between the two drawings must
        // come from the images the scene keeps, not from the cache.
        auto draw = [](Scene& s, const QSize& size) {
            SceneCache cache(&s);
            QImage window(size, QImage::Format_RGB32);
            QPainter p(&window);
            cache.paint(&p, window.rect(), window.rect(), 1.0);
            return window;
        };
        // Clears images kept by earlier tests, so only this test's first drawing can be reused.
        Scene::forgetKeptImages();
        Scene s;
        s.setMovie(fixture("scene.svg"));
        change(s, before);
        draw(s, QSize(800, 600));
        if (after < 0) {
            s.releaseImages();  // a hidden player, shown again unchanged
        } else {
            s.setMovie(fixture("scene.svg"));
            change(s, after);
        }
        // A 640 width gives 640 x 480, so images kept at 800 x 600 do not fit the drawing asked
        // for.
        const QSize size(width, width * 3 / 4);
        const QImage window = draw(s, size);
        const int worst = differenceFromDirect(s, window, window.rect());
        QVERIFY2(worst <= 3, qPrintable(QString::number(worst)));
    }

    // Two scenes loading the same file each get their own clips: changes to the first never show
    // in the second.
    void reopenedMovieIsACopy()
    {
        Scene a;
        Scene b;
        a.setMovie(fixture("scene.svg"));
        colour(a, QStringLiteral("casa1.tetto"), QStringLiteral("00FF00"));
        a.TSetProperty(QStringLiteral("f1"), Scene::X, QStringLiteral("50"));
        a.TSetProperty(QStringLiteral("f1.buchi1"), Scene::Visible, QStringLiteral("0"));
        a.TGotoFrame(QStringLiteral("segnale"), 2);
        b.setMovie(fixture("scene.svg"));
        QVERIFY(!b.clipColour(QStringLiteral("casa1.tetto")).isValid());
        QCOMPARE(b.clipProperty(QStringLiteral("f1"), Scene::X), 200.0);
        QVERIFY(b.isClipVisible(QStringLiteral("f1.buchi1")));
        QCOMPARE(b.clipFrame(QStringLiteral("segnale")), 0);
        QCOMPARE(b.clipPaths(), a.clipPaths());
        // Each copy has clips of its own: paths, frames and colours reach them.
        QCOMPARE(b.clipFrameCount(QStringLiteral("segnale")), 3);
        colour(b, QStringLiteral("f1.tondo"), QStringLiteral("FF0000"));
        QCOMPARE(pixel(render(b, QSize(800, 600)), 200, 60), QColor(0xFF, 0, 0));
        // The first scene's f1 was moved to X 50 and keeps the body colour from the file there,
        // untouched by the second scene's red.
        QCOMPARE(pixel(render(a, QSize(800, 600)), 50, 60), QColor(0x88, 0x88, 0x88));
        QCOMPARE(a.clipColour(QStringLiteral("casa1.tetto")), QColor(0, 0xFF, 0));
    }

    // A movie read once (when set, or ahead of time) is read again when
    // its file changed.
    void changedFileIsReadAgain_data()
    {
        QTest::addColumn<bool>("readAhead");
        QTest::newRow("read when set") << false;
        QTest::newRow("read ahead") << true;
    }
    // Rows decide whether the file is read ahead before it is set. In both, a later write with a
    // newer file time is read again, and a removed file gives an empty scene rather than the old
    // reading.
    void changedFileIsReadAgain()
    {
        QFETCH(bool, readAhead);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("film.svg"));
        // Named as the windows name them: ".swf", another case.
        const QString asNamed = dir.filePath(QStringLiteral("FILM.SWF"));
        if (readAhead)
            Scene::preload({asNamed, dir.filePath(QStringLiteral("manca.swf"))});  // not there yet
        const QDateTime t0 = QDateTime::currentDateTime().addSecs(-100);
        QVERIFY(writeOneClipMovie(file, "primo", t0));
        if (readAhead)
            Scene::preload({asNamed});
        Scene s;
        // The ".swf" name in another case finds "film.svg" in the same folder.
        s.setMovie(asNamed);
        QCOMPARE(s.clipPaths(), QStringList{QStringLiteral("_root.primo")});
        // Ten seconds newer than the first write, so the change shows even within the file
        // system's time resolution.
        QVERIFY(writeOneClipMovie(file, "secondo", t0.addSecs(10)));
        s.setMovie(file);
        QCOMPARE(s.clipPaths(), QStringList{QStringLiteral("_root.secondo")});
        QVERIFY(QFile::remove(file));
        s.setMovie(file);
        QVERIFY(s.isEmpty());
    }

    // Closing one of two scenes on the same file leaves the other's drawing intact. A scene opened
    // after both closed draws the same and takes its own colours.
    void closingACopyLeavesTheMovieRead()
    {
        Scene::preload({fixture("scene.svg")});
        Scene a;
        a.setMovie(fixture("scene.svg"));
        const QImage first = render(a, QSize(800, 600));
        Scene b;
        b.setMovie(fixture("scene.svg"));
        a.closeMovie();
        QCOMPARE(render(b, QSize(800, 600)), first);
        b.closeMovie();
        Scene c;
        c.setMovie(fixture("scene.svg"));
        QCOMPARE(render(c, QSize(800, 600)), first);
        colour(c, QStringLiteral("f1.tondo"), QStringLiteral("FF0000"));
        QCOMPARE(pixel(render(c, QSize(800, 600)), 200, 60), QColor(0xFF, 0, 0));
    }

    void frameChangeMarksWhatAppearsOrDisappears_data()
    {
        QTest::addColumn<QString>("clip");
        QTest::addColumn<int>("frame");
        QTest::newRow("clip") << QStringLiteral("segnale") << 1;
        QTest::newRow("clip, from a frame to another") << QStringLiteral("segnale") << 2;
    }
    // A frame change marks only what its frames draw: the marked area holds the centre (30, 40),
    // lies within the clip, and is at least 8 less tall than it.
    void frameChangeMarksWhatAppearsOrDisappears()
    {
        QFETCH(QString, clip);
        QFETCH(int, frame);
        Scene s;
        s.setMovie(fixture("scene.svg"));
        if (frame == 2)
            s.TGotoFrame(clip, 1);
        QSignalSpy spy(&s, &Scene::changed);
        s.TGotoFrame(clip, frame);
        QCOMPARE(spy.size(), 1);
        const QRectF marked = spy.at(0).at(0).toRectF();
        const QRectF whole = s.clipBounds(clip);
        // The frames' strokes lie across the middle of the clip's 36 x 36 frame,
        // which stays as it is.
        QVERIFY(marked.contains(QPointF(30, 40)));
        QVERIFY(whole.contains(marked));
        QVERIFY2(marked.height() < whole.height() - 8,
                 qPrintable(QStringLiteral("%1 x %2").arg(marked.width()).arg(marked.height())));
        // Nothing to show: nothing marked.
        s.GotoFrame(3);
        QCOMPARE(spy.size(), 1);
    }

    // Each <use> makes a copy with its own clip paths, listed in document order. Hiding or
    // colouring a part of one copy does not reach another.
    void useMakesCopiesWithTheirOwnClips()
    {
        Scene s;
        s.setMovie(fixture("use.svg"));
        QCOMPARE(s.clipPaths(),
                 (QStringList{"_root.f1", "_root.f1.tondo", "_root.f1.buchi1", "_root.f2", "_root.f2.tondo",
                              "_root.f2.buchi1", "_root.f3", "_root.f3.tondo", "_root.f3.buchi1"}));
        QCOMPARE(s.clipProperty(QStringLiteral("f2"), Scene::X), 150.0);
        s.TSetProperty(QStringLiteral("f2.buchi1"), Scene::Visible, QStringLiteral("0"));
        colour(s, QStringLiteral("f3.tondo"), QStringLiteral("FF0000"));
        QVERIFY(s.isClipVisible(QStringLiteral("f1.buchi1")));
        QVERIFY(!s.clipColour(QStringLiteral("f1.tondo")).isValid());
        // clipAt returns the topmost part under the point: a hole over a body is found before the
        // body.
        QCOMPARE(s.clipAt(QPointF(150, 40)), QStringLiteral("_root.f2.tondo"));
        QCOMPARE(s.clipAt(QPointF(50, 40)), QStringLiteral("_root.f1.buchi1"));
        QCOMPARE(s.clipAt(QPointF(250, 50)), QStringLiteral("_root.f3.tondo"));
        s.mousePress(QPointF(50, 50));
        // Pressing on a part drags the whole copy it belongs to.
        QCOMPARE(s.draggedClip(), QStringLiteral("_root.f1"));
        s.mouseRelease(QPointF(50, 50));
    }

    // A file that is not XML, or whose root is not svg, leaves the scene empty. Anything with an
    // svg root loads even when cut short, with bad numbers, with a group that uses itself, or 300
    // groups deep.
    void oddFilesDoNotFail_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("loaded");
        QTest::newRow("not xml") << QByteArray("Flash movie\x00\x01") << false;
        QTest::newRow("other xml") << QByteArray("<html><body/></html>") << false;
        QTest::newRow("empty svg") << QByteArray("<svg/>") << true;
        QTest::newRow("cut short") << QByteArray("<svg viewBox='0 0 10 10'><g data-clip='a'><rect width='5'") << true;
        QTest::newRow("bad numbers")
            << QByteArray("<svg viewBox='0 0 10 10'><path d='M 1e400 0 L nan 5 Z C'/><rect width='-4' height='x'/>"
                          "<circle r='-1'/><polygon points='1'/><g transform='rotate(' /></svg>")
            << true;
        QTest::newRow("use of itself")
            << QByteArray("<svg viewBox='0 0 10 10'><g id='a'><use href='#a'/><rect width='2' height='2'/></g></svg>")
            << true;
        QTest::newRow("empty clip name and text")
            << QByteArray("<svg viewBox='0 0 10 10'><g data-clip=''><text/></g><text x='1' y='5'>  </text></svg>")
            << true;
        QByteArray deep("<svg viewBox='0 0 10 10'>");
        for (int i = 0; i < 300; ++i)
            deep += "<g data-clip='c'>";
        deep += "<rect width='1' height='1'/>";
        for (int i = 0; i < 300; ++i)
            deep += "</g>";
        deep += "</svg>";
        QTest::newRow("deep") << deep << true;
    }
    // Past the load check, nothing is asserted: painting, a drag and scaling an unknown path to 0
    // just have to complete.
    void oddFilesDoNotFail()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, loaded);
        QTemporaryDir dir;
        const QString file = dir.path() + QStringLiteral("/m.svg");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        Scene s;
        s.setMovie(file);
        QCOMPARE(!s.isEmpty(), loaded);
        render(s, QSize(100, 100));
        s.mousePress(QPointF(0.5, 0.5));
        s.mouseMove(QPointF(3, 3));
        s.mouseRelease(QPointF(3, 3));
        s.TSetProperty(QStringLiteral("c.c.c"), Scene::XScale, QStringLiteral("0"));
        render(s, QSize(100, 100));
    }

    // Pictures start transparent whatever their size (big ones get their
    // memory from the system), can be drawn on, and copies stay apart.
    void picturesStartTransparent_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("small") << QSize(7, 3);
        QTest::newRow("just under a mapping") << QSize(255, 256);
        QTest::newRow("just over a mapping") << QSize(257, 256);
        QTest::newRow("odd rows over a large page") << QSize(1001, 700);
        QTest::newRow("a whole screen") << QSize(1920, 1080);
    }
    // scenePicture must return a zeroed premultiplied image at every size. A copy must keep its
    // own pixels when the original is painted, and a kept copy must outlive the original being
    // dropped.
    void picturesStartTransparent()
    {
        QFETCH(QSize, size);
        // Only the second round can get memory freed by the first, so it checks that reused memory
        // is zeroed too.
        for (int round = 0; round < 2; ++round) {  // the second may reuse freed memory
            QImage image = scenePicture(size, QImage::Format_ARGB32_Premultiplied);
            QCOMPARE(image.size(), size);
            QCOMPARE(image.format(), QImage::Format_ARGB32_Premultiplied);
            for (int y = 0; y < size.height(); ++y) {
                const auto* row = reinterpret_cast<const quint32*>(image.constScanLine(y));
                QVERIFY(std::all_of(row, row + size.width(), [](quint32 p) { return p == 0; }));
            }
            QImage copy = image;
            {
                QPainter p(&image);
                p.fillRect(image.rect(), Qt::red);
            }
            QCOMPARE(image.pixel(size.width() - 1, size.height() - 1), qRgb(255, 0, 0));
            QCOMPARE(copy.pixel(size.width() - 1, size.height() - 1), 0u);
            const QImage kept = image;
            image = QImage();
            QCOMPARE(kept.pixel(0, 0), qRgb(255, 0, 0));
        }
    }

    // A picture may come uncleared, to be cleared by the thread that draws
    // it; memory of freed pictures is used again, a larger one in parts.
    void picturesMayComeUncleared()
    {
        // Releases held memory before and after, so spare memory left by other tests cannot affect
        // the sizes below, and none is left behind.
        giveBackFreedMemory();
        auto check = [](const QSize& size) {
            bool cleared = false;
            // With a flag pointer, the picture may arrive uncleared; the flag says whether it was
            // zeroed, and if not the caller clears it.
            QImage image = scenePicture(size, QImage::Format_ARGB32_Premultiplied, &cleared);
            if (!cleared)
                image.fill(Qt::transparent);
            for (int y = 0; y < size.height(); ++y) {
                const auto* row = reinterpret_cast<const quint32*>(image.constScanLine(y));
                if (!std::all_of(row, row + size.width(), [](quint32 p) { return p == 0; }))
                    return false;
            }
            // Left red when freed, so memory handed out again unzeroed would show it.
            image.fill(Qt::red);
            return true;
        };
        QVERIFY(check(QSize(1920, 1080)));  // fresh from the system, then freed red
        QVERIFY(check(QSize(1001, 700)));   // a part of it
        QVERIFY(check(QSize(600, 400)));    // another part, next to the first
        QImage a = scenePicture(QSize(700, 500), QImage::Format_ARGB32_Premultiplied);
        QImage b = scenePicture(QSize(700, 500), QImage::Format_ARGB32_Premultiplied);
        a.fill(Qt::red);
        // Filling the first picture red must not reach the second, so the two share no pixels.
        QCOMPARE(b.pixel(699, 499), 0u);  // parts of one spare do not overlap
        QVERIFY(check(QSize(7, 3)));
        giveBackFreedMemory();
    }

    // A pointing hand over the draggable f1, a cross over the button, and an arrow over casa1.
    // Once f1 is disabled it also shows the arrow.
    void cursor()
    {
        Scene s;
        s.setMovie(fixture("scene.svg"));
        QCOMPARE(s.cursorAt(QPointF(200, 60)), Qt::PointingHandCursor);
        QCOMPARE(s.cursorAt(QPointF(340, 40)), Qt::CrossCursor);
        QCOMPARE(s.cursorAt(QPointF(110, 190)), Qt::ArrowCursor);
        s.SetVariable(QStringLiteral("QualeOggetto"), QStringLiteral("f1"));
        s.SetVariable(QStringLiteral("TestoDisabilita.QualeColore"), QStringLiteral("f1"));
        QCOMPARE(s.cursorAt(QPointF(200, 60)), Qt::ArrowCursor);
    }
};

// QTEST_MAIN provides main with the application object the tests need. The .moc include is needed
// because the Q_OBJECT class is defined in this file.
QTEST_MAIN(TestScene)
#include "tst_Scene.moc"
