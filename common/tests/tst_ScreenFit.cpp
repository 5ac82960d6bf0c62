// SPDX-License-Identifier: GPL-3.0-or-later
// Windows kept on the available screen: the fitting rule, a stored place whose
// frame would leave the screen, and a window given back from maximised.
#include "ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

// Counts the changes of a window's state that the window system tells.
class StateChangesTold : public QObject
{
public:
    explicit StateChangesTold(QWidget* w) { w->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::WindowStateChange && e->spontaneous())
            ++count;
        return false;
    }
};

class TestScreenFit : public QObject
{
    Q_OBJECT

private slots:
    void fitted_data()
    {
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<QRect>("fit");
        const QRect area(0, 20, 1000, 700);
        QTest::newRow("inside: unchanged") << QRect(100, 100, 300, 200) << QRect(100, 100, 300, 200);
        QTest::newRow("above: moved down") << QRect(100, -30, 300, 200) << QRect(100, 20, 300, 200);
        QTest::newRow("left and below: moved in") << QRect(-50, 650, 300, 200) << QRect(0, 520, 300, 200);
        QTest::newRow("right: moved left") << QRect(900, 100, 300, 200) << QRect(700, 100, 300, 200);
        QTest::newRow("too tall: as tall as the area") << QRect(10, 0, 300, 900) << QRect(10, 20, 300, 700);
        QTest::newRow("too big: the whole area") << QRect(-5, -5, 2000, 2000) << QRect(0, 20, 1000, 700);
        QTest::newRow("far away") << QRect(100000, -100000, 10, 10) << QRect(990, 20, 10, 10);
    }
    void fitted()
    {
        QFETCH(QRect, rect);
        QFETCH(QRect, fit);
        QCOMPARE(ScreenFit::fitted(rect, QRect(0, 20, 1000, 700)), fit);
    }

    // A window placed with its inner top at the screen's top: once it is on
    // the screen, its frame (the title bar) is brought onto it, and there it
    // stays.
    void frameFittedWhenPlaced()
    {
        QWidget w;
        w.setWindowTitle(QStringLiteral("prova"));
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        w.setGeometry(available.left(), available.top(), 300, 200);
        ScreenFit::fitFrameWhenPlaced(&w);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTRY_VERIFY(available.contains(w.frameGeometry()));
        QCOMPARE(w.size(), QSize(300, 200));
        const QMargins frame = ScreenFit::frameMargins(&w);
        QCOMPARE(w.frameGeometry().topLeft(), available.topLeft());
        QCOMPARE(w.pos(), available.topLeft()); // pos() is the frame's place
        QCOMPARE(w.geometry().topLeft(), available.topLeft() + QPoint(frame.left(), frame.top()));
        const QRect placed = w.geometry();
        QTest::qWait(50);
        QCOMPARE(w.geometry(), placed);
    }

    // Maximised, then given back as a normal window: its design size in the
    // middle of the available screen, its frame on it.
    void restoredFitsTheScreen()
    {
        QWidget w;
        w.resize(320, 240);
        ScreenFit::maximize(&w);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.windowState() & Qt::WindowMaximized);
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        w.setWindowState(Qt::WindowNoState);
        QTRY_COMPARE(w.size(), QSize(320, 240));
        QVERIFY(available.contains(w.frameGeometry()));
        QCOMPARE(w.frameGeometry().center(), available.center());
    }

    // Maximised or full screen, asked for that state again (normal for a
    // moment, as a window shown again is), then made larger than the screen
    // by the program (no change of state): the moment was no return, and
    // the window keeps its new size past the time the guard waits for a
    // normal state to hold.
    void normalForAMomentIsNoReturn_data()
    {
        QTest::addColumn<int>("large");
        QTest::newRow("maximised") << int(Qt::WindowMaximized);
        QTest::newRow("full screen") << int(Qt::WindowFullScreen);
    }
    void normalForAMomentIsNoReturn()
    {
        QFETCH(int, large);
        const auto state = Qt::WindowStates(large);
        QWidget w;
        w.resize(320, 240);
        ScreenFit::keepRestoredOnScreen(&w);
        w.setWindowState(state);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        StateChangesTold told(&w);
        w.setWindowState(Qt::WindowNoState);
        w.setWindowState(state);
        // The window system has told both.
        QTRY_COMPARE(told.count, 2);
        QCOMPARE(w.windowState(), state);
        const QSize larger = QGuiApplication::primaryScreen()->size() + QSize(100, 100);
        w.resize(larger);
        QTest::qWait(1000);
        QCOMPARE(w.size(), larger);
    }
};

QTEST_MAIN(TestScreenFit)
#include "tst_ScreenFit.moc"
