// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScenePlayer.h"

#include <QSignalSpy>
#include <QTest>

namespace {
QString fixture(const char* name)
{
    return QStringLiteral(LURENA_FIXTURES "/") + QLatin1String(name);
}
} // namespace

class TestScenePlayer : public QObject
{
    Q_OBJECT
private slots:
    void mapsTheStageKeepingProportions()
    {
        ScenePlayer player;
        player.setMovie(fixture("scene.svg"));
        player.resize(1000, 300);
        // 400 x 300 fitted into 1000 x 300: centred, scale 1.
        QCOMPARE(player.stageToWidget(QPointF(0, 0)), QPointF(300, 0));
        QCOMPARE(player.widgetToStage(QPointF(700, 300)), QPointF(400, 300));
        player.resize(800, 900);
        QCOMPARE(player.stageToWidget(QPointF(400, 300)), QPointF(800, 750));
    }

    void dragAndDropWithTheMouse()
    {
        ScenePlayer player;
        player.setMovie(fixture("scene.svg"));
        player.resize(800, 600);
        player.show();
        QVERIFY(QTest::qWaitForWindowExposed(&player));
        QSignalSpy spy(&player, &ScenePlayer::FSCommand);
        const QPoint from = player.stageToWidget(QPointF(200, 60)).toPoint();
        const QPoint to = player.stageToWidget(QPointF(110, 190)).toPoint();
        QTest::mousePress(&player, Qt::LeftButton, {}, from);
        QCOMPARE(player.cursor().shape(), Qt::ClosedHandCursor);
        for (int i = 1; i <= 10; ++i)
            QTest::mouseMove(&player, from + (to - from) * i / 10);
        QCOMPARE(player.scene()->draggedClip(), QStringLiteral("_root.f1"));
        QTest::mouseRelease(&player, Qt::LeftButton, {}, to);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("casa1"));
        QCOMPARE(spy.at(0).at(1).toString(), QStringLiteral("tetto"));
        QCOMPARE(player.scene()->clipProperty(QStringLiteral("f1"), Scene::X), 200.0);
    }

    void hiddenPlayerDrawsAgainWhenShown()
    {
        ScenePlayer player;
        player.setMovie(fixture("scene.svg"));
        player.resize(800, 600);
        player.show();
        QVERIFY(QTest::qWaitForWindowExposed(&player));
        const QImage before = player.grab().toImage();
        player.hide();
        player.SetVariable(QStringLiteral("QualeOggetto"), QStringLiteral("f1.tondo"));
        player.SetVariable(QStringLiteral("TestoColore.QualeColore"), QStringLiteral("FF0000"));
        player.show();
        QVERIFY(QTest::qWaitForWindowExposed(&player));
        const QImage after = player.grab().toImage();
        const QPoint centre = player.stageToWidget(QPointF(200, 60)).toPoint();
        QCOMPARE(after.pixelColor(centre), QColor(0xFF, 0, 0));
        QCOMPARE(before.pixelColor(centre), QColor(0x88, 0x88, 0x88));
        const QPoint house = player.stageToWidget(QPointF(110, 190)).toPoint();
        QCOMPARE(after.pixelColor(house), before.pixelColor(house));
    }

    void clickWithTheMouse()
    {
        ScenePlayer player;
        player.setMovie(fixture("scene.svg"));
        player.resize(400, 300);
        player.show();
        QVERIFY(QTest::qWaitForWindowExposed(&player));
        QSignalSpy spy(&player, &ScenePlayer::FSCommand);
        QTest::mouseMove(&player, QPoint(340, 40));
        QCOMPARE(player.cursor().shape(), Qt::CrossCursor);
        QTest::mouseClick(&player, Qt::LeftButton, {}, QPoint(340, 40));
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("bottone3"));
        // The right button does nothing.
        QTest::mouseClick(&player, Qt::RightButton, {}, QPoint(340, 40));
        QCOMPARE(spy.size(), 1);
    }

    void hidingPutsADraggedClipBack()
    {
        ScenePlayer player;
        player.setMovie(fixture("scene.svg"));
        player.resize(400, 300);
        player.show();
        QVERIFY(QTest::qWaitForWindowExposed(&player));
        QTest::mousePress(&player, Qt::LeftButton, {}, QPoint(200, 60));
        QTest::mouseMove(&player, QPoint(100, 100));
        player.hide();
        QVERIFY(player.scene()->draggedClip().isEmpty());
        QCOMPARE(player.scene()->clipProperty(QStringLiteral("f1"), Scene::X), 200.0);
    }
};

QTEST_MAIN(TestScenePlayer)
#include "tst_ScenePlayer.moc"
