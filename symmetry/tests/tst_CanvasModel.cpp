// SPDX-License-Identifier: GPL-3.0-or-later
// What each tool draws, replicated, and the undo stack, on the canvas model.
#include "CanvasModel.h"
#include "DrawingState.h"
#include "RandomSource.h"

#include <QPainter>
#include <QtTest>

namespace {
constexpr std::uint32_t White = 0xFFFFFFFF;
constexpr std::uint32_t RedPx = 0xFFFF0000;

struct Fixture
{
    DrawingState st;
    RandomSource rnd{7};
    CanvasModel m;
    Fixture(int w, int h)
        : m(st, &rnd)
    {
        st.CanvasW = float(w);
        st.CanvasH = float(h);
        m.resize(w, h);
    }
    std::uint32_t px(int x, int y) const { return m.image().pixel(x, y); }
    int count(std::uint32_t colour) const
    {
        int n = 0;
        for (int y = 0; y < m.height(); ++y)
            for (int x = 0; x < m.width(); ++x)
                n += m.image().pixel(x, y) == colour;
        return n;
    }
    void dot(float x, float y, int button = CanvasModel::LeftButton)
    {
        m.press(button, 0, x, y, false);
        m.release(button, 0, x, y, false);
    }
};
} // namespace

class tst_CanvasModel : public QObject
{
    Q_OBJECT
private slots:
    void penDotAtEveryMirrorImage()
    {
        Fixture f(200, 100);
        f.st.setMirror(1, true);
        f.st.setMirror(0, true);
        f.dot(10, 30);
        QCOMPARE(f.px(10, 30), RedPx);
        QCOMPARE(f.px(190, 30), RedPx);
        QCOMPARE(f.px(10, 70), RedPx);
        QCOMPARE(f.px(190, 70), RedPx);
        QCOMPARE(f.count(RedPx), 4);
        QCOMPARE(f.m.ImageCount, 5.f);
    }

    // Both axes with shade variation: the point image is painted twice in
    // one event, first after three colour steps, then after four.
    void pointImagePaintedTwice()
    {
        Fixture f(200, 100);
        f.st.setMirror(0, true);
        f.st.setMirror(1, true);
        f.st.setVariance(40);
        f.st.setShadeMode(true);
        f.m.press(CanvasModel::LeftButton, 0, 10, 30, false);
        f.m.move(CanvasModel::LeftButton, 0, 10, 30, false); // d = 40 / 5 = 8 per image
        QCOMPARE(f.px(10, 30), RedPx);                          // before any step
        QCOMPARE(f.px(190, 30), RedPx);                         // one step: 0, bounced
        QCOMPARE(Bgr::fromRgb32(f.px(10, 70)), BlendColor(Bgr::Blue, Bgr::Red, 8));
        QCOMPARE(Bgr::fromRgb32(f.px(190, 70)), BlendColor(Bgr::Blue, Bgr::Red, 24));
    }

    // Rotated images with the angle measured about the shifted reference
    // point (W/2 - W/H, H/2), radii about the centre.
    void mandalaRotatedPoints()
    {
        Fixture f(200, 100);
        f.st.setSectorValue(4);
        f.st.selectToolButton(6);
        QVERIFY(f.st.MultiOn);
        f.dot(100, 0);
        QCOMPARE(f.px(102, 0), RedPx);
        QCOMPARE(f.px(150, 52), RedPx);
        QCOMPARE(f.px(50, 48), RedPx);
        // (98, 100) lies below the canvas; the fifth image lies on the first.
        QCOMPARE(f.count(RedPx), 3);
        QCOMPARE(f.m.ImageCount, 4.f);
    }

    void mandalaAtCentre()
    {
        Fixture f(100, 100);
        f.st.setSectorValue(12);
        f.st.selectToolButton(6);
        f.dot(50, 50);
        QCOMPARE(f.count(RedPx), 1);
        QCOMPARE(f.px(50, 50), RedPx);
    }

    void mandalaTwelveSectorsDrawsTwelveArms()
    {
        Fixture f(400, 400);
        f.st.setSectorValue(12);
        f.st.selectToolButton(6);
        f.m.press(CanvasModel::LeftButton, 0, 300, 200, false);
        f.m.move(CanvasModel::LeftButton, 0, 320, 200, false);
        f.m.release(CanvasModel::LeftButton, 0, 320, 200, false);
        // Each arm crosses the circle of radius 110 about the centre once.
        auto onCircle = [&](int k) {
            const double a = k * 2 * M_PI / 3600;
            return f.px(int(std::lround(200 + 110 * std::cos(a))), int(std::lround(200 + 110 * std::sin(a)))) == RedPx;
        };
        int crossings = 0;
        bool was = onCircle(3599);
        for (int k = 0; k < 3600; ++k) {
            const bool on = onCircle(k);
            crossings += on && !was;
            was = on;
        }
        QCOMPARE(crossings, 12);
    }

    void ctrlKeepsVerticalShiftHorizontal_data()
    {
        QTest::addColumn<int>("shift");
        QTest::addColumn<QPoint>("drawn");
        QTest::addColumn<QPoint>("notDrawn");
        QTest::newRow("ctrl: vertical") << 2 << QPoint(50, 58) << QPoint(78, 58);
        QTest::newRow("shift: horizontal") << 1 << QPoint(78, 50) << QPoint(78, 58);
    }
    void ctrlKeepsVerticalShiftHorizontal()
    {
        QFETCH(int, shift);
        QFETCH(QPoint, drawn);
        QFETCH(QPoint, notDrawn);
        Fixture f(100, 100);
        f.m.press(1, 0, 50, 50, false);
        f.m.move(1, shift, 80, 60, false);
        QCOMPARE(f.px(drawn.x(), drawn.y()), RedPx);
        QCOMPARE(f.px(notDrawn.x(), notDrawn.y()), White);
    }

    void altPicksColourWithoutStroke()
    {
        Fixture f(100, 100);
        f.dot(10, 10);
        const int depth = f.m.undoStack().size();
        f.st.setLeftPenColor(Bgr::Blue);
        f.m.press(CanvasModel::LeftButton, CanvasModel::AltKey, 10, 10, false);
        QCOMPARE(f.st.LeftPenColor, Bgr::Red);
        QCOMPARE(f.m.undoStack().size(), depth);
        QVERIFY(!f.st.Drawing);
        f.m.move(CanvasModel::RightButton, CanvasModel::AltKey, 50, 50, false);
        QCOMPARE(f.st.RightPenColor, Bgr::White);
    }

    void middleButtonBlends()
    {
        Fixture f(100, 100);
        f.dot(10, 10, CanvasModel::MiddleButton);
        QCOMPARE(Bgr::fromRgb32(f.px(10, 10)), Bgr::make(128, 0, 127));
    }

    void rectangleCommittedOnReleaseOnly()
    {
        Fixture f(100, 100);
        f.st.selectToolButton(3);
        f.m.press(1, 0, 10, 10, false);
        f.m.move(1, 0, 40, 30, false);
        QCOMPARE(f.px(10, 20), White); // only a preview so far
        QCOMPARE(f.m.preview().size(), 1);
        f.m.release(1, 0, 40, 30, false);
        QCOMPARE(f.px(10, 20), RedPx);
        QCOMPARE(f.px(40, 20), RedPx);
        QCOMPARE(f.px(25, 20), White);
        QVERIFY(f.m.preview().isEmpty());
        // The middle button's rectangle is not committed.
        f.m.press(4, 0, 60, 60, false);
        f.m.move(4, 0, 90, 90, false);
        f.m.release(4, 0, 90, 90, false);
        QCOMPARE(f.px(60, 75), White);
    }

    void filledEllipseWithShift()
    {
        Fixture f(100, 100);
        f.st.selectToolButton(4);
        f.m.press(2, CanvasModel::ShiftKey, 10, 10, false);
        f.m.move(2, CanvasModel::ShiftKey, 90, 90, false);
        f.m.release(2, CanvasModel::ShiftKey, 90, 90, false);
        QCOMPARE(Bgr::fromRgb32(f.px(50, 50)), Bgr::Blue);
        QCOMPARE(f.px(12, 12), White);
    }

    // A fill image that falls below a wide canvas does nothing.
    void fillWithDiagonalBeyondCanvas()
    {
        Fixture f(200, 100);
        {
            QPainter p(const_cast<QImage*>(&f.m.image()));
            p.setPen(Qt::black);
            p.drawLine(150, 0, 150, 99);
        }
        f.st.setMirror(3, true);
        f.st.selectToolButton(2);
        f.m.press(1, 0, 170, 20, false);
        QCOMPARE(f.px(170, 20), RedPx);
        QCOMPARE(f.px(199, 99), RedPx);
        QCOMPARE(f.px(20, 20), White);
    }

    void rotatedFillSeedsEverySector()
    {
        Fixture f(100, 100);
        {
            QPainter p(const_cast<QImage*>(&f.m.image()));
            p.setPen(Qt::black);
            p.drawLine(0, 50, 99, 50);
            p.drawLine(50, 0, 50, 99);
        }
        f.st.setSectorValue(4);
        f.st.setRotation(true);
        f.st.selectToolButton(2);
        f.m.press(1, 0, 75, 75, false);
        QCOMPARE(f.px(25, 25), RedPx);
        QCOMPARE(f.px(75, 25), RedPx);
        QCOMPARE(f.px(25, 75), RedPx);
        QCOMPARE(f.px(75, 75), RedPx);
    }

    void eraserPaintsBackground()
    {
        Fixture f(100, 100);
        f.m.press(1, 0, 10, 50, false);
        f.m.move(1, 0, 90, 50, false);
        f.m.release(1, 0, 90, 50, false);
        f.st.selectToolButton(1);
        f.m.press(1, 0, 50, 40, false);
        f.m.move(1, 0, 50, 60, false);
        f.m.release(1, 0, 50, 60, false);
        QCOMPARE(f.px(50, 50), White);
        QCOMPARE(f.px(30, 50), RedPx);
    }

    // Twenty-one strokes: the first snapshot is gone; twenty undos bring
    // back the canvas after the first stroke.
    void undoLimits()
    {
        Fixture f(100, 100);
        QImage afterFirst;
        for (int i = 0; i < 21; ++i) {
            f.dot(float(2 + 4 * i), 10);
            if (i == 0)
                afterFirst = f.m.image().copy();
        }
        QCOMPARE(f.m.undoStack().size(), 20);
        for (int i = 0; i < 20; ++i)
            QVERIFY(f.m.UndoBox());
        QVERIFY(!f.m.canUndo());
        QCOMPARE(f.m.image(), afterFirst);
        QVERIFY(!f.m.UndoBox());
        QCOMPARE(f.m.image(), afterFirst);
    }

    // The background colour discards the last stroke; an undo brings it back.
    void backgroundChangeKeepsStroke()
    {
        Fixture f(100, 100);
        f.dot(10, 10);
        f.dot(20, 20);
        const QImage withStrokes = f.m.image().copy();
        f.m.setBackColor(Bgr::make(0, 255, 0));
        QCOMPARE(f.px(20, 20), White); // back to the start of the last stroke
        QCOMPARE(f.px(10, 10), RedPx);
        QVERIFY(f.m.UndoBox());
        QCOMPARE(f.m.image(), withStrokes);
        // After a new drawing, the new colour covers the canvas.
        f.m.ClearBox(true);
        f.m.setBackColor(Bgr::Blue);
        QCOMPARE(Bgr::fromRgb32(f.px(50, 50)), Bgr::Blue);
    }

    void clearKeepsStampedImages()
    {
        Fixture f(100, 100);
        QImage green(10, 10, QImage::Format_RGB32);
        green.fill(Qt::green);
        ClsImg a{5, 5, 10, 10, green}, b{60, 60, 20, 20, green};
        f.m.stamp(a);
        f.m.stamp(b);
        f.dot(50, 50);
        f.m.ClearBox(false);
        QCOMPARE(f.px(50, 50), White);
        QCOMPARE(QColor(f.px(8, 8)), QColor(Qt::green));
        QCOMPARE(QColor(f.px(75, 75)), QColor(Qt::green));
        QVERIFY(f.m.canUndo());
        f.m.ClearBox(true);
        QCOMPARE(f.px(8, 8), White);
        QVERIFY(!f.m.canUndo());
        QVERIFY(f.m.PastedImages().isEmpty());
    }

    // A smaller canvas that cuts off part of the drawing keeps it on the
    // undo stack first; cutting blank canvas, or cutting again while the
    // newest snapshot still holds everything, takes no further snapshot.
    void shrinkKeepsDrawing_data()
    {
        QTest::addColumn<QList<QSize>>("steps");
        QTest::addColumn<int>("snapshots");
        QTest::addColumn<bool>("wholeBack");
        QTest::newRow("width cut") << QList<QSize>{{100, 150}} << 1 << true;
        QTest::newRow("height cut") << QList<QSize>{{200, 60}} << 1 << true;
        QTest::newRow("blank part cut") << QList<QSize>{{190, 150}} << 0 << false;
        QTest::newRow("grown") << QList<QSize>{{260, 200}} << 0 << false;
        // A size bar dragged step by step, past the stack's 20 places.
        QList<QSize> drag;
        for (int w = 199; w >= 60; w -= 3)
            drag << QSize(w, 150);
        QTest::newRow("dragged in steps") << drag << 1 << true;
    }
    void shrinkKeepsDrawing()
    {
        QFETCH(QList<QSize>, steps);
        QFETCH(int, snapshots);
        QFETCH(bool, wholeBack);
        Fixture f(200, 150);
        f.st.strokeWidth = 5;
        f.dot(20, 20);
        f.dot(150, 100);
        f.dot(170, 20);
        const QImage drawing = f.m.image().copy();
        const int before = f.m.undoStack().size();
        for (const QSize& s : steps)
            f.m.resize(s.width(), s.height());
        QCOMPARE(f.m.undoStack().size(), before + snapshots);
        // The canvas grown again shows the whole drawing.
        f.m.resize(200, 150);
        QCOMPARE(f.m.image(), drawing);
        if (wholeBack) {
            // Cut again and drawn on: two undos bring the whole drawing back.
            f.m.resize(60, 60);
            f.dot(30, 30);
            QVERIFY(f.m.UndoBox());
            QVERIFY(f.m.UndoBox());
            QCOMPARE(f.m.picture(), drawing);
        }
    }

    void pastedPictureUndone()
    {
        Fixture f(100, 100);
        f.dot(50, 50);
        const QImage before = f.m.image().copy();
        QImage pic(30, 30, QImage::Format_RGB32);
        pic.fill(Qt::black);
        f.m.AddUndo();
        f.m.setPicture(pic);
        QCOMPARE(f.px(10, 10), 0xFF000000u);
        QCOMPARE(f.px(50, 50), White); // the rest shows the background
        QVERIFY(f.m.UndoBox());
        QCOMPARE(f.m.image(), before);
    }
};

QTEST_GUILESS_MAIN(tst_CanvasModel)
#include "tst_CanvasModel.moc"
