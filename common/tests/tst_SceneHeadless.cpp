// SPDX-License-Identifier: GPL-3.0-or-later
// A scene in a program without a GUI application (the logic tests): it loads,
// takes operations, answers the mouse and keeps its log; only text is not laid out.
#include "Scene.h"

#include <QSignalSpy>
#include <QTest>

class TestSceneHeadless : public QObject
{
    Q_OBJECT
private slots:
    void worksWithoutAGuiApplication()
    {
        Scene s;
        s.setMovie(QStringLiteral(LURENA_FIXTURES "/scene.svg"));
        QVERIFY(!s.isEmpty());
        QSignalSpy spy(&s, &Scene::FSCommand);
        s.SetVariable(QStringLiteral("QualeOggetto"), QStringLiteral("_root.f1.tondo"));
        s.SetVariable(QStringLiteral("TestoColore.QualeColore"), QStringLiteral("FF0000"));
        QCOMPARE(s.clipColour(QStringLiteral("f1.tondo")), QColor(255, 0, 0));
        s.mousePress(QPointF(200, 60));
        s.mouseMove(QPointF(110, 190));
        s.mouseRelease(QPointF(110, 190));
        s.mousePress(QPointF(340, 40));
        s.mouseRelease(QPointF(340, 40));
        QCOMPARE(spy.size(), 2);
        QCOMPARE(s.operationLog().size(), 5);
    }
};

QTEST_GUILESS_MAIN(TestSceneHeadless)
#include "tst_SceneHeadless.moc"
