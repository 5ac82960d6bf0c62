// SPDX-License-Identifier: GPL-3.0-or-later
// The speaking character: its files, its loading (also of broken files), the
// arithmetic that places and grows it, its balloon and its moving mouth.
#include "CharacterArt.h"
#include "CharacterFiles.h"
#include "CharacterPlacement.h"
#include "PcmOutput.h"
#include "SpeakingCharacter.h"
#include "Speaker.h"
#include "SpeechBalloon.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QPushButton>
#include <QtTest>

#include <cmath>

namespace {

QByteArray builtInArt()
{
    QFile f(CharacterFiles::builtInPath());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Our character with more drawing put before its eyes.
QByteArray withDrawing(QByteArray art, const QByteArray& drawing)
{
    return art.replace("<!-- eyes -->", drawing);
}

void writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

} // namespace

class TestSpeakingCharacter : public QObject
{
    Q_OBJECT
private slots:
    void init();

    void characterList();
    void pathForLooksUpWithoutCase();
    void unknownNameLoadsOurCharacter_data();
    void unknownNameLoadsOurCharacter();
    void namedFileIsLoaded();
    void brokenFileLeavesNoCharacter_data();
    void brokenFileLeavesNoCharacter();
    void acceptedPicturesLoad_data();
    void acceptedPicturesLoad();
    void posesDrawnAtMost1024PixelsEachWay_data();
    void posesDrawnAtMost1024PixelsEachWay();

    void positionFromTwips_data();
    void positionFromTwips();
    void positionFromLiveGeometry();
    void growsTwentyEachActivationUpToTwice();
    void fittedIntoRoom_data();
    void fittedIntoRoom();
    void standsInPlace_data();
    void standsInPlace();

    void balloonStyleKeepsOtherBits();
    void speakingMovesMouthAndShowsBalloon();
    void stopAllClosesMouthAndBalloon();
    void queuedHideWaitsForQueuedTexts_data();
    void queuedHideWaitsForQueuedTexts();
    void queuedHideDroppedByStopAllOrShow_data();
    void queuedHideDroppedByStopAllOrShow();
    void balloonHiddenWhenStyleSaysSo();
    void reducedBalloonShowsTwoLines();
    void balloonKeepsOffButtons_data();
    void balloonKeepsOffButtons();
    void drawsItself();

private:
    QWidget* m_window = nullptr;
    QTemporaryDir m_dir;
};

void TestSpeakingCharacter::init()
{
    delete m_window;
    m_window = new QWidget;
    m_window->resize(1280, 1000);
}

void TestSpeakingCharacter::characterList()
{
    QTemporaryDir dir;
    const QByteArray art = builtInArt();
    QVERIFY(!art.isEmpty());
    writeFile(dir.filePath("robby.chr"), art);
    writeFile(dir.filePath("TAZZINA.CHR"), art);
    writeFile(dir.filePath("mio amico.chr"), art);
    writeFile(dir.filePath("note.txt"), "x");
    writeFile(dir.filePath("vecchio.chrx"), art);
    QVERIFY(QDir(dir.path()).mkdir("cartella.chr"));
    QCOMPARE(CharacterFiles::list(dir.path()),
             (QStringList{QStringLiteral("Mio Amico"), QStringLiteral("Robby"), QStringLiteral("Tazzina")}));
    QVERIFY(CharacterFiles::list(dir.filePath("manca")).isEmpty());
}

void TestSpeakingCharacter::pathForLooksUpWithoutCase()
{
    QTemporaryDir dir;
    writeFile(dir.filePath("Robby.chr"), builtInArt());
    QCOMPARE(CharacterFiles::pathFor(dir.path(), QStringLiteral("ROBBY")), dir.filePath("Robby.chr"));
    QVERIFY(CharacterFiles::pathFor(dir.path(), QStringLiteral("Merlin")).isEmpty());
    QVERIFY(CharacterFiles::pathFor(dir.path(), QStringLiteral("../Robby")).isEmpty());
    QVERIFY(CharacterFiles::pathFor(dir.path(), QString()).isEmpty());
}

void TestSpeakingCharacter::unknownNameLoadsOurCharacter_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("the stored default") << "Merlin";
    QTest::newRow("empty") << "";
    QTest::newRow("ours") << "Tazzina";
}

void TestSpeakingCharacter::unknownNameLoadsOurCharacter()
{
    QFETCH(QString, name);
    QTemporaryDir empty;
    SpeakingCharacter c(m_window);
    QVERIFY(c.load(name, empty.path()));
    QVERIFY(c.isLoaded());
    QCOMPARE(c.name(), name);
    QCOMPARE(c.designSize(), QSize(128, 144));
    QCOMPARE(c.size(), c.designSize());
    QVERIFY(c.isHidden()); // loaded, not shown
}

void TestSpeakingCharacter::namedFileIsLoaded()
{
    QTemporaryDir dir;
    QByteArray art = builtInArt();
    art.replace("width=\"128\" height=\"144\"", "width=\"100\" height=\"150\"");
    writeFile(dir.filePath("robby.chr"), art);
    SpeakingCharacter c(m_window);
    QVERIFY(c.load(QStringLiteral("Robby"), dir.path()));
    QCOMPARE(c.designSize(), QSize(100, 150));
}

void TestSpeakingCharacter::brokenFileLeavesNoCharacter_data()
{
    QTest::addColumn<QByteArray>("data");
    const QByteArray art = builtInArt();
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("not a picture") << QByteArray("ACS\x00\x01\x02 binary agent data", 24);
    QTest::newRow("cut in half") << art.left(art.size() / 2);
    QByteArray noMouth = art;
    noMouth.replace("data-part=\"mouth-2\"", "data-part=\"bocca\"");
    QTest::newRow("a mouth missing") << noMouth;
    QByteArray huge = art;
    huge.replace("width=\"128\" height=\"144\"", "width=\"30000\" height=\"30000\"");
    QTest::newRow("absurd size") << huge;
    // Pictures that would take too long to draw, or that hold what a
    // character is not drawn with.
    QByteArray points = "M0,0";
    for (int i = 0; i < 200000; ++i)
        points += " L" + QByteArray::number(100 + 95 * std::cos(i * 0.7), 'f', 1) + ","
                  + QByteArray::number(112 + 110 * std::sin(i * 1.1), 'f', 1);
    QTest::newRow("a path of 200,000 points") << withDrawing(art, "<path d=\"" + points + " Z\" fill=\"red\"/>");
    QByteArray zigzag = "M0,0";
    for (int i = 0; i < 100; ++i)
        zigzag += " L" + QByteArray::number(i * 2) + "," + QByteArray::number(i % 2 ? 225 : 0);
    QTest::newRow("a zigzag of 100 edges") << withDrawing(art, "<path d=\"" + zigzag + " Z\"/>");
    QByteArray layers;
    for (int i = 0; i < 40; ++i)
        layers += "<rect width=\"200\" height=\"225\" fill=\"#ff0000\" opacity=\"0.1\"/>";
    QTest::newRow("40 layers as big as the picture") << withDrawing(art, layers);
    QTest::newRow("fine dashes") << withDrawing(art, "<path d=\"" + zigzag + "\" fill=\"none\" stroke=\"blue\" "
                                                     "stroke-width=\"4\" stroke-dasharray=\"0.1 0.1\"/>");
    QTest::newRow("a copy of a part") << withDrawing(art, "<use xlink:href=\"#a\" "
                                                          "xmlns:xlink=\"http://www.w3.org/1999/xlink\"/>");
    QTest::newRow("an image") << withDrawing(art, "<image href=\"/etc/passwd\" width=\"10\" height=\"10\"/>");
    QTest::newRow("a text") << withDrawing(art, "<text x=\"10\" y=\"10\">Ciao</text>");
    QTest::newRow("a style sheet") << withDrawing(art, "<style>path { stroke-width: 300 }</style>");
    QTest::newRow("a picture inside") << withDrawing(art, "<svg width=\"10\" height=\"10\"/>");
    QTest::newRow("a gradient of 257 stops")
        << withDrawing(art, "<defs><linearGradient id=\"g\">" + QByteArray("<stop offset=\"0.5\"/>").repeated(257)
                                + "</linearGradient></defs>");
    QTest::newRow("groups 65 deep") << withDrawing(art, QByteArray("<g>").repeated(64) + QByteArray("</g>").repeated(64));
}

void TestSpeakingCharacter::acceptedPicturesLoad_data()
{
    QTest::addColumn<QByteArray>("data");
    const QByteArray art = builtInArt();
    QTest::newRow("ours") << art;
    QTest::newRow("an editor's notes") << withDrawing(
        art, "<metadata><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"/></metadata>"
             "<sodipodi:namedview xmlns:sodipodi=\"http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd\">"
             "<use/></sodipodi:namedview><title>Tazzina</title><desc>una tazza</desc>");
    QTest::newRow("a gradient") << withDrawing(
        art, "<defs><linearGradient id=\"g\"><stop offset=\"0\" stop-color=\"red\"/>"
             "<stop offset=\"1\" stop-color=\"blue\"/></linearGradient></defs>"
             "<rect width=\"200\" height=\"225\" fill=\"url(#g)\" opacity=\"0.2\"/>");
    QTest::newRow("groups 64 deep") << withDrawing(art, QByteArray("<g>").repeated(63) + QByteArray("</g>").repeated(63));
    QByteArray smooth = "M100,100";
    for (int i = 0; i < 2000; ++i)
        smooth += " L" + QByteArray::number(100 + 60 * std::cos(i * 0.00314)) + ","
                  + QByteArray::number(110 + 60 * std::sin(i * 0.00314));
    QTest::newRow("a path of 2000 points") << withDrawing(art, "<path d=\"" + smooth + " Z\" fill=\"red\"/>");
}

void TestSpeakingCharacter::acceptedPicturesLoad()
{
    QFETCH(QByteArray, data);
    CharacterArt a;
    QVERIFY(a.loadData(data));
    QCOMPARE(a.designSize(), QSize(128, 144));
}

void TestSpeakingCharacter::posesDrawnAtMost1024PixelsEachWay_data()
{
    QTest::addColumn<QSize>("widget");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QSize>("pixmap");
    QTest::newRow("natural") << QSize(128, 144) << 1.0 << QSize(128, 144);
    QTest::newRow("high density") << QSize(256, 288) << 2.0 << QSize(512, 576);
    QTest::newRow("large") << QSize(2048, 1024) << 1.0 << QSize(1024, 512);
    QTest::newRow("large, high density") << QSize(900, 1000) << 2.0 << QSize(921, 1024);
}

void TestSpeakingCharacter::posesDrawnAtMost1024PixelsEachWay()
{
    QFETCH(QSize, widget);
    QFETCH(qreal, ratio);
    QFETCH(QSize, pixmap);
    CharacterArt a;
    QVERIFY(a.loadData(builtInArt()));
    QCOMPARE(a.pose(false, 0, widget, ratio).size(), pixmap);
}

void TestSpeakingCharacter::brokenFileLeavesNoCharacter()
{
    QFETCH(QByteArray, data);
    QTemporaryDir dir;
    writeFile(dir.filePath("rotto.chr"), data);
    m_window->show();
    SpeakingCharacter c(m_window);
    QVERIFY(!c.load(QStringLiteral("Rotto"), dir.path()));
    QVERIFY(!c.isLoaded());
    // Every call goes on without effect.
    c.setBalloonStyle(SpeakingCharacter::BalloonOn);
    c.setBalloonFont(QStringLiteral("Arial"), 14);
    c.setVoiceMode(QStringLiteral("{it+f3}"));
    c.setCharacterWidth(c.characterWidth() + 20);
    c.show();
    QVERIFY(c.isHidden());
    c.speak(QStringLiteral("Ciao"));
    QVERIFY(!c.isSpeaking());
    QVERIFY(c.balloon()->isHidden());
    c.stopAll();
    c.hide();
}

void TestSpeakingCharacter::positionFromTwips_data()
{
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("top");
    QTest::addColumn<float>("width");
    QTest::addColumn<float>("height");
    QTest::addColumn<QPoint>("expected");
    // 4525 / 15 = 301.67 and 3525 / 15 = 235.
    QTest::newRow("true/false window") << 3960.0 << 2640.0 << 1695.f << 2655.f << QPoint(302, 235);
    QTest::newRow("same/different window") << 6960.0 << 1920.0 << 2055.f << 1815.f << QPoint(510, 168);
    // 1507.5 / 15 = 100.5 -> 100 and 1522.5 / 15 = 101.5 -> 102.
    QTest::newRow("pixel halves to even") << 1507.5 << 1522.5 << 0.f << 0.f << QPoint(100, 102);
    // 1696.5 -> 1696, a third 565; 1697.5 -> 1698, a third 566.
    QTest::newRow("extent halves to even") << 0.0 << 0.0 << 1696.5f << 1697.5f << QPoint(38, 38);
    QTest::newRow("negative truncates toward zero") << -100.0 << 0.0 << -50.f << 0.f << QPoint(-8, 0);
    QTest::newRow("16-bit") << 1.0e9 << -1.0e9 << 0.f << 0.f << QPoint(32767, -32768);
}

void TestSpeakingCharacter::positionFromTwips()
{
    QFETCH(double, left);
    QFETCH(double, top);
    QFETCH(float, width);
    QFETCH(float, height);
    QFETCH(QPoint, expected);
    QCOMPARE(CharacterPlacement::fromTwips(left, top, width, height, 15, 15), expected);
}

void TestSpeakingCharacter::positionFromLiveGeometry()
{
    // The marker box at its design place, and after the window was rescaled:
    // 6600 + 2820 / 3 = 7540 twips, 502.67 pixels.
    QCOMPARE(CharacterPlacement::fromGeometry(QRect(264, 176, 113, 177)), QPoint(302, 235));
    QCOMPARE(CharacterPlacement::fromGeometry(QRect(440, 293, 188, 295)), QPoint(503, 391));
}

void TestSpeakingCharacter::growsTwentyEachActivationUpToTwice()
{
    const QSize design(128, 144);
    QSize s = design;
    for (int i = 0; i < 3; ++i)
        s = CharacterPlacement::grown(s, design);
    QCOMPARE(s, QSize(188, 204));
    for (int i = 0; i < 3000; ++i) // a long morning of activations
        s = CharacterPlacement::grown(s, design);
    QCOMPARE(s, QSize(256, 288));
}

void TestSpeakingCharacter::fittedIntoRoom_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("room");
    QTest::addColumn<QSize>("expected");
    QTest::newRow("fits") << QSize(148, 164) << QSize(256, 182) << QSize(148, 164);
    QTest::newRow("exactly") << QSize(148, 164) << QSize(148, 164) << QSize(148, 164);
    QTest::newRow("too tall") << QSize(256, 288) << QSize(400, 144) << QSize(128, 144);
    QTest::newRow("too wide") << QSize(256, 288) << QSize(64, 400) << QSize(64, 72);
    QTest::newRow("both, the tighter rules") << QSize(200, 100) << QSize(100, 80) << QSize(100, 50);
    QTest::newRow("no room") << QSize(128, 144) << QSize(0, 0) << QSize(1, 1);
}

void TestSpeakingCharacter::fittedIntoRoom()
{
    QFETCH(QSize, size);
    QFETCH(QSize, room);
    QFETCH(QSize, expected);
    QCOMPARE(CharacterPlacement::fitted(size, room), expected);
}

void TestSpeakingCharacter::standsInPlace_data()
{
    QTest::addColumn<QPoint>("anchor");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QPoint>("expected");
    const QRect place(100, 200, 300, 200);
    QTest::newRow("at the anchor") << QPoint(200, 266) << QSize(100, 100) << place << QPoint(200, 266);
    QTest::newRow("back from the right edge") << QPoint(350, 266) << QSize(100, 100) << place << QPoint(300, 266);
    QTest::newRow("back from the foot") << QPoint(200, 350) << QSize(100, 100) << place << QPoint(200, 300);
    QTest::newRow("as large as the place") << QPoint(200, 266) << QSize(300, 200) << place << QPoint(100, 200);
    QTest::newRow("anchor before the place") << QPoint(50, 100) << QSize(10, 10) << place << QPoint(100, 200);
}

void TestSpeakingCharacter::standsInPlace()
{
    QFETCH(QPoint, anchor);
    QFETCH(QSize, size);
    QFETCH(QRect, place);
    QFETCH(QPoint, expected);
    const QRect r = CharacterPlacement::inPlace(anchor, size, place);
    QCOMPARE(r.topLeft(), expected);
    QCOMPARE(r.size(), size);
    QVERIFY(place.contains(r));
}

void TestSpeakingCharacter::balloonStyleKeepsOtherBits()
{
    SpeakingCharacter c(m_window);
    QVERIFY(c.load(QStringLiteral("Merlin")));
    c.setBalloonStyle(0x10 | SpeakingCharacter::BalloonSizeToText);
    QCOMPARE(c.balloonStyle(), 0x12);
    QVERIFY(c.balloon()->isSizedToText());
    c.setBalloonStyle(0x10 | SpeakingCharacter::BalloonOn);
    QVERIFY(!c.balloon()->isSizedToText());
    c.setBalloonFont(QStringLiteral("DejaVu Sans"), 20);
    QCOMPARE(c.balloonFontName(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(c.balloon()->balloonFont().pointSize(), 20);
}

void TestSpeakingCharacter::speakingMovesMouthAndShowsBalloon()
{
    m_window->show();
    SpeakingCharacter c(m_window);
    QVERIFY(c.load(QStringLiteral("Merlin")));
    c.setOutput(nullptr);
    c.setCharacterLeft(400);
    c.setCharacterTop(500);
    c.show();
    QSignalSpy finished(c.speaker(), &Speaker::finished);
    const QString text = QStringLiteral("La brolla rossa ha il cucchiaino.");
    c.speak(QStringLiteral("\\Spd=130\\\\Pit=100\\") + text);
    QVERIFY(c.isSpeaking());
    QVERIFY(!c.balloon()->isHidden());
    QCOMPARE(c.balloon()->text(), text); // the tags are not shown
    QCOMPARE(c.balloon()->visibleLines().join(u' '), text);
    // The balloon stands above the character, inside the window.
    QVERIFY(c.balloon()->geometry().bottom() <= c.geometry().top() + 10);
    QVERIFY(m_window->rect().contains(c.balloon()->geometry()));

    QSet<int> mouths;
    QElapsedTimer clock;
    clock.start();
    while (finished.isEmpty() && clock.elapsed() < 8000) {
        QTest::qWait(20);
        mouths.insert(c.mouthShape());
    }
    QCOMPARE(finished.size(), 1);
    QVERIFY2(mouths.size() >= 3, "the mouth takes several shapes while speaking");
    QTRY_COMPARE(c.mouthShape(), 0);
    QTRY_VERIFY(c.balloon()->isHidden()); // shortly after the last word
}

void TestSpeakingCharacter::stopAllClosesMouthAndBalloon()
{
    m_window->show();
    SpeakingCharacter c(m_window);
    QVERIFY(c.load(QStringLiteral("Merlin")));
    c.setOutput(nullptr);
    c.show();
    c.speak(QStringLiteral("Una frase che verrà interrotta prima della fine, di sicuro."));
    QTRY_VERIFY(c.mouthShape() != 0);
    c.stopAll();
    QVERIFY(!c.isSpeaking());
    QCOMPARE(c.mouthShape(), 0);
    QVERIFY(c.balloon()->isHidden());
}

void TestSpeakingCharacter::queuedHideWaitsForQueuedTexts_data()
{
    QTest::addColumn<int>("textsBefore"); // said before the hide is queued
    QTest::addColumn<int>("textsAfter");  // given after it, said hidden
    QTest::newRow("nothing to say: hides at once") << 0 << 0;
    QTest::newRow("after the one text") << 1 << 0;
    QTest::newRow("after the last of two") << 2 << 0;
    QTest::newRow("a later text does not delay it") << 1 << 1;
}

void TestSpeakingCharacter::queuedHideWaitsForQueuedTexts()
{
    QFETCH(int, textsBefore);
    QFETCH(int, textsAfter);
    m_window->show();
    SpeakingCharacter c(m_window);
    QVERIFY(c.load(QStringLiteral("Merlin")));
    c.setOutput(nullptr);
    c.show();
    QSignalSpy finished(c.speaker(), &Speaker::finished);
    for (int i = 0; i < textsBefore; ++i)
        c.speak(QStringLiteral("\\Spd=200\\Clicca sui disegni."));
    c.hideWhenDone();
    for (int i = 0; i < textsAfter; ++i)
        c.speak(QStringLiteral("\\Spd=200\\Ancora."));
    if (textsBefore == 0) {
        QVERIFY(c.isHidden());
        return;
    }
    QVERIFY(!c.isHidden());
    QVERIFY(c.isHidePending());
    // Still shown while any text given before the hide is being said.
    QElapsedTimer clock;
    clock.start();
    while (finished.size() < textsBefore && clock.elapsed() < 15000) {
        QVERIFY2(!c.isHidden(), "hidden before its texts were said");
        QTest::qWait(10);
    }
    QCOMPARE(finished.size(), textsBefore);
    QVERIFY(c.isHidden());
    QVERIFY(!c.isHidePending());
    QCOMPARE(c.isSpeaking(), textsAfter > 0);
}

void TestSpeakingCharacter::queuedHideDroppedByStopAllOrShow_data()
{
    QTest::addColumn<bool>("byStopAll");
    QTest::newRow("stopAll") << true;
    QTest::newRow("shown again") << false;
}

void TestSpeakingCharacter::queuedHideDroppedByStopAllOrShow()
{
    QFETCH(bool, byStopAll);
    m_window->show();
    SpeakingCharacter c(m_window);
    QVERIFY(c.load(QStringLiteral("Merlin")));
    c.setOutput(nullptr);
    c.show();
    QSignalSpy idle(c.speaker(), &Speaker::idle);
    c.speak(QStringLiteral("Clicca sui disegni in basso."));
    c.hideWhenDone();
    if (byStopAll) {
        c.stopAll();
        c.speak(QStringLiteral("Una frase nuova."));
    } else {
        c.show();
    }
    QVERIFY(!c.isHidePending());
    QTRY_VERIFY_WITH_TIMEOUT(!idle.isEmpty() && !c.isSpeaking(), 15000);
    QVERIFY(!c.isHidden());
}

void TestSpeakingCharacter::balloonHiddenWhenStyleSaysSo()
{
    m_window->show();
    SpeakingCharacter c(m_window);
    QVERIFY(c.load(QStringLiteral("Merlin")));
    c.setOutput(nullptr);
    c.setBalloonStyle(SpeakingCharacter::BalloonSizeToText);
    c.show();
    c.speak(QStringLiteral("Ciao."));
    QVERIFY(c.isSpeaking());
    QVERIFY(c.balloon()->isHidden());
    c.stopAll();

    // A hidden character speaks without a balloon too (the exercises speak
    // whether or not the character is shown).
    c.setBalloonStyle(SpeakingCharacter::BalloonOn | SpeakingCharacter::BalloonSizeToText);
    c.hide();
    c.speak(QStringLiteral("Ciao."));
    QVERIFY(c.isSpeaking());
    QVERIFY(c.balloon()->isHidden());
}

void TestSpeakingCharacter::reducedBalloonShowsTwoLines()
{
    m_window->show();
    SpeakingCharacter c(m_window);
    QVERIFY(c.load(QStringLiteral("Merlin")));
    c.setOutput(nullptr);
    c.setCharacterTop(600);
    c.show();
    const QString text = QStringLiteral(
        "Il fumetto avrà dimensioni ridotte e rimmarà visibile solo una parte del testo, "
        "mentre il resto scorre a mano a mano che le parole vengono dette ad alta voce.");
    c.speak(text);
    const int all = int(c.balloon()->visibleLines().size());
    QVERIFY(all > 2);
    const int fullHeight = c.balloon()->height();
    c.stopAll();

    c.setBalloonStyle(SpeakingCharacter::BalloonOn);
    c.speak(text);
    QCOMPARE(c.balloon()->visibleLines().size(), 2);
    QVERIFY(c.balloon()->height() < fullHeight);
    // The lines follow the words: the last line is shown by the end.
    QSignalSpy finished(c.speaker(), &Speaker::finished);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
    QVERIFY(c.balloon()->visibleLines().last().endsWith(QStringLiteral("voce.")));
}

void TestSpeakingCharacter::balloonKeepsOffButtons_data()
{
    // A 600 x 400 window, the character at 250, 200 (100 x 120).
    QTest::addColumn<QList<QRect>>("buttons");
    QTest::addColumn<bool>("longText");
    QTest::addColumn<int>("tail"); // SpeechBalloon::Tail
    QTest::addColumn<bool>("twoLines");
    const QRect above(150, 60, 300, 130), below(150, 330, 300, 70);
    QTest::newRow("nothing in the way") << QList<QRect>{} << false << int(SpeechBalloon::Tail::Down) << false;
    QTest::newRow("a button above: below") << QList<QRect>{above} << false << int(SpeechBalloon::Tail::Up) << false;
    QTest::newRow("above and below: at the left")
        << QList<QRect>{above, below} << false << int(SpeechBalloon::Tail::Right) << false;
    QTest::newRow("above, below and left: at the right")
        << QList<QRect>{above, below, QRect(0, 150, 240, 200)} << false << int(SpeechBalloon::Tail::Left) << false;
    QTest::newRow("slid along the top") << QList<QRect>{QRect(310, 0, 290, 195)} << false
                                        << int(SpeechBalloon::Tail::Down) << false;
    // Room above for two lines only, none elsewhere.
    QTest::newRow("whole text has no room")
        << QList<QRect>{QRect(0, 0, 600, 100), QRect(0, 210, 240, 190), QRect(360, 210, 240, 190), below}
        << true << int(SpeechBalloon::Tail::Down) << true;
}

// The balloon finds a place beside the character that covers no button:
// above, below, at the left, at the right, slid along a side, and reduced to
// the two lines being said when the whole text has no such place.
void TestSpeakingCharacter::balloonKeepsOffButtons()
{
    QFETCH(QList<QRect>, buttons);
    QFETCH(bool, longText);
    QFETCH(int, tail);
    QFETCH(bool, twoLines);
    m_window->resize(600, 400);
    for (const QRect& r : buttons) {
        auto* b = new QPushButton(QStringLiteral("x"), m_window);
        b->setGeometry(r);
    }
    SpeechBalloon balloon(m_window);
    balloon.setBalloonFont(QFont(QStringLiteral("DejaVu Sans"), 12));
    const QRect character(250, 200, 100, 120);
    const QString text = longText ? QStringLiteral("Guarda bene le brolle: vicino alla brolla c'è un biscotto, nella "
                                                   "brolla c'è un cucchiaino e sulla brolla sono disegnate stelline.")
                                  : QStringLiteral("Non c'è il piattino.");
    balloon.present(text, character);
    const QRect r = balloon.geometry();
    QVERIFY2(m_window->rect().contains(r), qPrintable(QDebug::toString(r)));
    for (const QRect& b : buttons)
        QVERIFY2(!r.intersects(b), qPrintable(QDebug::toString(r) + QDebug::toString(b)));
    QCOMPARE(int(balloon.tail()), tail);
    QVERIFY(!r.intersects(character.adjusted(8, 8, -8, -8))); // beside the character, not on it
    if (twoLines) {
        QCOMPARE(balloon.visibleLines().size(), 2);
        // The two lines follow the words.
        balloon.setCurrentWord(int(text.size()) - 3);
        QVERIFY(balloon.visibleLines().last().endsWith(QStringLiteral("stelline.")));
    } else {
        QCOMPARE(balloon.visibleLines().join(u' '), text);
    }
    qDeleteAll(m_window->findChildren<QPushButton*>());
}

void TestSpeakingCharacter::drawsItself()
{
    SpeakingCharacter c(m_window);
    QVERIFY(c.load(QStringLiteral("Merlin")));
    c.setCharacterWidth(256);
    c.setCharacterHeight(288);
    QImage img(c.size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    c.render(&img, {}, {}, QWidget::DrawChildren);
    // The cup's body fills the middle; the corners stay clear.
    QVERIFY(qAlpha(img.pixel(128, 200)) == 255);
    QCOMPARE(qAlpha(img.pixel(2, 286)), 0);
    QVERIFY(img.pixelColor(170, 200).red() > 200);
}

QTEST_MAIN(TestSpeakingCharacter)
#include "tst_SpeakingCharacter.moc"
