// SPDX-License-Identifier: GPL-3.0-or-later
// The general components and the canvas window: number box, pop-up menu,
// colour field, keyboard commands, overlay, clipboard and start-up settings.
#include "CanvasModel.h"
#include "CanvasWidget.h"
#include "DrawingSettings.h"
#include "DrawingState.h"
#include "OverlayBox.h"
#include "CurTrap.h"
#include "cPopMenu.h"
#include "colors.h"
#include "ctlPalette.h"
#include "ucUpDownBox.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

namespace {
// These are full ARGB32 values as returned by QImage::pixel(). RedPx is what a left-button stroke
// leaves on a fresh window in these tests.
constexpr std::uint32_t White = 0xFFFFFFFF, RedPx = 0xFFFF0000;

// This helper is a canvas window over its own drawing state. st is declared before w, so it is
// constructed first and outlives the window that holds a reference to it.
struct Window
{
    DrawingState st;
    colors w{st};
    Window()
    {
        w.resize(700, 600);
        // The window is 700 by 600 and the canvas 200 by 150, so the points the tests stroke at
        // (20, 20) and (30, 30) lie on the canvas.
        w.PaintSize(200, 150);
    }
    // A press and release at the same point with button 1 leave a single dab. The tests then
    // measure undo depth and pixel colour against it.
    void stroke(float x, float y)
    {
        w.canvas().press(1, 0, x, y, false);
        w.canvas().release(1, 0, x, y, false);
    }
};

// The picture is split at x = w / 2. For w 40, columns 0..19 take the left colour and columns
// 20..39 the right one, so a horizontal flip or a crop shows up in a single pixel.
QImage picture(int w, int h, Qt::GlobalColor left, Qt::GlobalColor right)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(left);
    for (int y = 0; y < h; ++y)
        for (int x = w / 2; x < w; ++x)
            img.setPixel(x, y, QColor(right).rgb());
    return img;
}
} // namespace

class tst_Windows : public QObject
{
    Q_OBJECT
private slots:
    // This reset runs after every test. The choosers capture test locals by reference, so a
    // chooser left installed would outlive the variables it writes to.
    void cleanup() { cPopMenu::setChooser(nullptr); }

    // ---- number box ------------------------------------------------------
    void upDownClearedShowsMin()
    {
        // Clearing the text puts the minimum back into the box and raises Change exactly once,
        // carrying 1.
        ucUpDownBox box;
        box.setMin(1);
        box.setMax(200);
        box.setValue(7);
        QSignalSpy change(&box, &ucUpDownBox::Change);
        box.txtValue()->clear();
        QCOMPARE(box.txtValue()->text(), QStringLiteral("1"));
        QCOMPARE(change.count(), 1);
        QCOMPARE(change.at(0).at(0).toInt(), 1);
    }

    void upDownAboveMax()
    {
        ucUpDownBox box;
        box.setMin(1);
        box.setMax(360);
        box.setValue(1);
        box.show();
        box.txtValue()->setFocus();
        box.txtValue()->selectAll();
        QSignalSpy change(&box, &ucUpDownBox::Change);
        // The typed characters, including the letters, must end as the maximum 360, with the
        // cursor at the end of the three digits. The last two Change signals both carry 360.
        QTest::keyClicks(box.txtValue(), QStringLiteral("5x0a0"));
        QCOMPARE(box.txtValue()->text(), QStringLiteral("360"));
        QCOMPARE(box.txtValue()->cursorPosition(), 3);
        QCOMPARE(change.last().at(0).toInt(), 360);
        QCOMPARE(change.at(change.count() - 2).at(0).toInt(), 360); // raised twice
        QCOMPARE(box.value(), 360);
    }

    void upDownArrows_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("result");
        // Up and Down step by one and stop at the limits. With no setMin, the lower limit is 0, as
        // the "down at min" row expects.
        QTest::newRow("up") << 5 << int(Qt::Key_Up) << 6;
        QTest::newRow("down") << 5 << int(Qt::Key_Down) << 4;
        QTest::newRow("up at max") << 10 << int(Qt::Key_Up) << 10;
        QTest::newRow("down at min") << 0 << int(Qt::Key_Down) << 0;
    }
    void upDownArrows()
    {
        QFETCH(int, start);
        QFETCH(int, key);
        QFETCH(int, result);
        ucUpDownBox box;
        box.setMax(10);
        box.setValue(start);
        QTest::keyClick(box.txtValue(), Qt::Key(key));
        QCOMPARE(box.value(), result);
        // After an arrow key, the whole text is selected.
        QCOMPARE(box.txtValue()->selectedText(), box.txtValue()->text());
    }

    void upDownSpinBar()
    {
        ucUpDownBox box;
        box.setMax(10);
        box.setValue(5);
        // The bar works inverted: the SingleStepSub action, its upper button, raises the box
        // value, and SingleStepAdd lowers it.
        box.ucBar()->triggerAction(QAbstractSlider::SliderSingleStepSub); // upper button
        QCOMPARE(box.value(), 6);
        QCOMPARE(box.ucBar()->value(), 1);
        box.ucBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(box.value(), 5);
    }

    // ---- pop-up menu -------------------------------------------------------
    void popupSeparatorAndNumbers()
    {
        QStringList texts;
        // The chooser stands in for showing the menu. It records each item, with "|" for a
        // separator, and returns the data of item "b".
        cPopMenu::setChooser([&](QMenu& m) {
            for (QAction* a : m.actions())
                texts << (a->isSeparator() ? QStringLiteral("|") : a->text().trimmed());
            for (QAction* a : m.actions())
                if (a->text().trimmed() == QLatin1String("b"))
                    return a->data().toInt();
            return 0;
        });
        // The item data counts positions from 1 and includes the separator, so "b" is returned as
        // 3.
        QCOMPARE(cPopMenu().Popup({"a", "-", "b"}), 3);
        QCOMPARE(texts, (QStringList{"a", "|", "b"}));
    }

    void popupMarks()
    {
        QMenu m;
        // A leading '#' makes the item disabled. A leading '*' makes it checked and is shown as a
        // space. A plain text gives an enabled, unchecked item.
        cPopMenu::build(m, {"#spento", "*scelto", "x"});
        QVERIFY(!m.actions().at(0)->isEnabled());
        QVERIFY(m.actions().at(1)->isChecked());
        QCOMPARE(m.actions().at(1)->text(), QStringLiteral(" scelto"));
        QVERIFY(m.actions().at(2)->isEnabled() && !m.actions().at(2)->isChecked());
    }

    // ---- cursor confinement ---------------------------------------------------
    void curTrapArea_data()
    {
        QTest::addColumn<int>("expand");
        QTest::addColumn<int>("grow");
        // An expand of -1 and an expand of 0 both confine the cursor to exactly the client area. A
        // value of 5 widens the area by 5 on every side.
        QTest::newRow("exact client area with -1") << -1 << 0;
        QTest::newRow("exact with 0") << 0 << 0;
        QTest::newRow("widened by 5") << 5 << 5;
    }
    void curTrapArea()
    {
        QFETCH(int, expand);
        QFETCH(int, grow);
        QWidget w;
        w.resize(100, 60);
        w.show();
        CurTrap trap;
        trap.Trap(&w, expand);
        QVERIFY(trap.active());
        const QRect client(w.mapToGlobal(QPoint(0, 0)), w.size());
        QCOMPARE(trap.area(), client.adjusted(-grow, -grow, grow, grow));
        // The expected point shows that the clamp works in the widget's own coordinates. A width
        // of 100 gives a last column of 99, pushed out by the widening.
        QCOMPARE(trap.clamp(QPoint(500, -40)), QPoint(99 + grow, -grow));
        trap.CurFree();
        QVERIFY(!trap.active());
    }

    // ---- colour field --------------------------------------------------------
    void paletteType1Pick()
    {
        ctlPalette pal;
        pal.setPalType(1);
        pal.resize(85, 108);
        pal.show();
        // The field starts with red as the first colour and blue as the second, so the left-button
        // pick below must change only the first.
        pal.ColorSet(Bgr::Red, Bgr::Blue);
        QSignalSpy spy(&pal, &ctlPalette::ChangeColor);
        pal.fieldPick(1, 0, QPoint(40, 20), true);
        QCOMPARE(spy.count(), 1);
        const BgrColor picked = Bgr::fromRgb32(pal.fieldImage().pixel(40, 20));
        // The signal carries the colour under (40, 20) in the field image, followed by the
        // untouched second colour.
        QCOMPARE(spy.at(0).at(0).value<BgrColor>(), picked);
        QCOMPARE(spy.at(0).at(1).value<BgrColor>(), Bgr::Blue);
        QCOMPARE(pal.PickedColor, picked);
        // The ramp: black, the picked colour in the middle, white.
        const QImage& s = pal.slideImage();
        // The ramp is checked with tolerances of 8 levels: black at the left end, white at the
        // right end, and the picked red component in the middle.
        QVERIFY(QColor(s.pixel(0, 8)).lightness() < 8);
        QVERIFY(QColor(s.pixel(s.width() - 1, 8)).lightness() > 247);
        QVERIFY(std::abs(QColor(s.pixel(s.width() / 2, 8)).red() - Bgr::red(picked)) < 8);
    }

    void paletteType0Level_data()
    {
        QTest::addColumn<int>("units");
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("level");
        // The widget is 302 wide. At 150 with the right button, the mode becomes 2 and the level
        // 120. The rows at 30 and 290 expect the defaults, mode 1 and level 240, so those
        // positions change neither value.
        QTest::newRow("right at 150: luminance 120") << 150 << 2 << 2 << 120;
        QTest::newRow("left at 270") << 270 << 1 << 1 << 240;
        QTest::newRow("at 30 nothing") << 30 << 2 << 1 << 240;
        QTest::newRow("beyond 270 nothing") << 290 << 2 << 1 << 240;
    }
    void paletteType0Level()
    {
        QFETCH(int, units);
        QFETCH(int, button);
        QFETCH(int, mode);
        QFETCH(int, level);
        ctlPalette pal;
        pal.resize(300 + 2, 100);
        pal.show();
        pal.setPalType(0);
        QCOMPARE(pal.FixedLevel, 240);
        pal.slideMove(button, 0, QPoint(units, 1));
        QCOMPARE(pal.FieldMode, mode);
        QCOMPARE(pal.FixedLevel, level);
    }

    // ---- canvas window -------------------------------------------------------
    // Keys typed into a number box act on the box, not on the drawing.
    void keysInNumberBoxLeaveDrawing()
    {
        Window win;
        win.w.show();
        win.stroke(20, 20);
        const QImage before = win.w.canvasImage().copy();
        const int depth = win.w.canvas().undoStack().size();
        ucUpDownBox box;
        box.setMax(200);
        box.show();
        // The number box is made the active window and given focus, so the keys sent to the canvas
        // window meet a focused widget outside the drawing.
        QApplication::setActiveWindow(&box);
        box.txtValue()->setFocus();
        QCOMPARE(QApplication::focusWidget(), box.txtValue());
        // The key codes follow the commands named in these tests: 46 is Delete and 90 with 2 is
        // Ctrl+Z. None of the three may change the image or the undo stack.
        win.w.UpdateKey(46, 0);
        win.w.UpdateKey(90, 2);
        win.w.UpdateKey(78, 2);
        QCOMPARE(win.w.canvasImage(), before);
        QCOMPARE(win.w.canvas().undoStack().size(), depth);
        // With the focus on the canvas, Delete clears the drawing.
        QApplication::setActiveWindow(&win.w);
        win.w.paintBox()->setFocus();
        win.w.UpdateKey(46, 0);
        QCOMPARE(win.w.canvasImage().pixel(20, 20), White);
    }

    void ctrlShiftZDoesNothing()
    {
        Window win;
        win.stroke(20, 20);
        // The shift value 3 is Ctrl+Shift and must leave the stroke. Only the plain Ctrl value 2
        // undoes it.
        win.w.UpdateKey(90, 3);
        QCOMPARE(win.w.canvasImage().pixel(20, 20), RedPx);
        win.w.UpdateKey(90, 2);
        QCOMPARE(win.w.canvasImage().pixel(20, 20), White);
    }

    void deleteRemovesOnlyOverlay()
    {
        Window win;
        win.stroke(20, 20);
        win.w.showOverlay(picture(40, 30, Qt::green, Qt::blue));
        QVERIFY(win.w.overlayShown());
        // While the overlay is shown, Delete hides the overlay and leaves the drawing under it
        // untouched.
        win.w.UpdateKey(46, 0);
        QVERIFY(!win.w.overlayShown());
        QCOMPARE(win.w.canvasImage().pixel(20, 20), RedPx);
    }

    // Flip twice, then restore: the first picture at its own size; no file
    // is left anywhere; a second restore only resizes.
    void overlayRestore()
    {
        Window win;
        const QImage original = picture(40, 30, Qt::green, Qt::blue);
        win.w.showOverlay(original);
        OverlayBox* o = win.w.overlay();
        o->resize(80, 80);
        // After a horizontal flip, the blue right half reaches the top-left pixel.
        o->command(OverlayBox::CapovolgiOrizzontale);
        QCOMPARE(QColor(o->image().picture().pixel(0, 0)), QColor(Qt::blue));
        o->command(OverlayBox::CapovolgiVerticale);
        QVERIFY(o->image().hasOriginal());
        o->resize(90, 90);
        // With the overlay shown, Ctrl+Z restores the first picture at its own 40 by 30 size, and
        // hasOriginal() becomes false.
        win.w.UpdateKey(90, 2); // Ctrl+Z with the overlay shown
        QCOMPARE(o->image().picture(), original);
        QCOMPARE(o->size(), QSize(40, 30));
        QVERIFY(!o->image().hasOriginal());
        // No entry of that name may remain in the temporary folder.
        QVERIFY(!QFile::exists(QDir::temp().filePath(QStringLiteral("Lumiran"))));
        o->resize(70, 70);
        // A second restore finds no stored original, yet it still resets the size to 40 by 30 and
        // keeps the picture.
        o->command(OverlayBox::Ripristina);
        QCOMPARE(o->size(), QSize(40, 30));
        QCOMPARE(o->image().picture(), original);
    }

    // A loaded picture in between: restore still brings back the first one.
    void overlayRestoreAfterAnotherLoad()
    {
        Window win;
        const QImage first = picture(40, 30, Qt::green, Qt::blue);
        win.w.showOverlay(first);
        win.w.overlay()->command(OverlayBox::CapovolgiOrizzontale);
        // A second picture loaded after the flip must not become the one that the restore brings
        // back.
        win.w.showOverlay(picture(10, 10, Qt::red, Qt::red));
        win.w.overlay()->command(OverlayBox::Ripristina);
        QCOMPARE(win.w.overlay()->image().picture(), first);
    }

    void cropTooSmallOpensMainMenu()
    {
        Window win;
        win.w.showOverlay(picture(40, 30, Qt::green, Qt::blue));
        OverlayBox* o = win.w.overlay();
        o->command(OverlayBox::Ritaglia);
        QVERIFY(o->CropMode);
        // The selection is one pixel wide, too small to crop. A right click must then show the
        // menu whose first item is "Incolla qui" and leave crop mode.
        o->selShape = QRect(5, 5, 1, 20);
        o->selShown = true;
        QString first;
        cPopMenu::setChooser([&](QMenu& m) {
            first = m.actions().at(0)->text();
            return 0;
        });
        QTest::mouseClick(o, Qt::RightButton, {}, QPoint(10, 10));
        QCOMPARE(first, QStringLiteral("Incolla qui"));
        QVERIFY(!o->CropMode);
    }

    void cropKeepsFramedPart()
    {
        Window win;
        win.w.showOverlay(picture(40, 30, Qt::green, Qt::blue));
        OverlayBox* o = win.w.overlay();
        o->command(OverlayBox::Ritaglia);
        // The selection covers columns 25..34, which lie in the blue half of the 40-wide picture.
        // Cropping leaves a 10 by 10 blue picture, and restore() returns to 40 by 30.
        o->selShape = QRect(25, 5, 10, 10);
        o->selShown = true;
        cPopMenu::setChooser([](QMenu& m) {
            return m.actions().at(0)->text() == QLatin1String("Ritaglia selezione") ? 1 : 0;
        });
        QTest::mouseClick(o, Qt::RightButton, {}, QPoint(30, 10));
        QCOMPARE(o->size(), QSize(10, 10));
        QCOMPARE(QColor(o->image().picture().pixel(5, 5)), QColor(Qt::blue));
        o->restore();
        QCOMPARE(o->size(), QSize(40, 30));
    }

    void stampSurvivesClear()
    {
        Window win;
        win.w.showOverlay(picture(40, 30, Qt::green, Qt::green));
        win.w.overlay()->move(10, 10);
        // The overlay sits at (10, 10), so canvas point (20, 20) falls inside the 40 by 30 green
        // picture. Emitting pasteHere stamps it and hides the overlay.
        emit win.w.overlay()->pasteHere();
        QVERIFY(!win.w.overlayShown());
        QCOMPARE(QColor(win.w.canvasImage().pixel(20, 20)), QColor(Qt::green));
        // ClearBox(false) keeps the stamped picture, while ClearBox(true) turns that pixel white.
        win.w.ClearBox(false);
        QCOMPARE(QColor(win.w.canvasImage().pixel(20, 20)), QColor(Qt::green));
        win.w.ClearBox(true);
        QCOMPARE(win.w.canvasImage().pixel(20, 20), White);
    }

    void clipboard()
    {
        Window win;
        QClipboard* cb = QGuiApplication::clipboard();
        win.stroke(20, 20);
        const QImage before = win.w.canvasImage().copy();
        // Text on the clipboard: Ctrl+V does nothing.
        cb->setText(QStringLiteral("ciao"));
        const int depth = win.w.canvas().undoStack().size();
        // Key code 86 with 2 is Ctrl+V. With only text on the clipboard, it must neither change
        // the image nor add an undo step.
        win.w.UpdateKey(86, 2);
        QCOMPARE(win.w.canvasImage(), before);
        QCOMPARE(win.w.canvas().undoStack().size(), depth);
        // A picture: it replaces the drawing; Ctrl+Z brings the drawing back.
        cb->setImage(picture(30, 30, Qt::black, Qt::black));
        win.w.UpdateKey(86, 2);
        QCOMPARE(QColor(win.w.canvasImage().pixel(20, 20)), QColor(Qt::black));
        // The pasted 30 by 30 picture covers only the top-left corner, so (100, 100) stays white.
        QCOMPARE(win.w.canvasImage().pixel(100, 100), White);
        win.w.UpdateKey(90, 2);
        QCOMPARE(win.w.canvasImage(), before);
        // Ctrl+C copies the canvas; Ctrl+X copies and clears it.
        win.w.UpdateKey(67, 2);
        // The clipboard image is converted before comparison, so the check does not depend on the
        // format the clipboard returns.
        QCOMPARE(cb->image().convertToFormat(QImage::Format_RGB32), before);
        win.w.UpdateKey(88, 2);
        QCOMPARE(win.w.canvasImage().pixel(20, 20), White);
        QCOMPARE(cb->image().convertToFormat(QImage::Format_RGB32), before);
    }

    // The background swatch keeps the discarded stroke on the undo stack.
    void backgroundColourUndoable()
    {
        Window win;
        QSignalSpy undo(&win.w, &colors::undoAvailable);
        win.stroke(20, 20);
        win.stroke(30, 30);
        const QImage before = win.w.canvasImage().copy();
        // After the background change, the stroke at (30, 30) is no longer there, and
        // undoAvailable last reported true. A single Ctrl+Z must bring back both strokes.
        win.w.setBackColor(Bgr::make(255, 255, 0));
        QCOMPARE(win.w.canvasImage().pixel(30, 30), White);
        QVERIFY(!undo.isEmpty() && undo.last().at(0).toBool());
        win.w.UpdateKey(90, 2);
        QCOMPARE(win.w.canvasImage(), before);
    }

    void lockedBars()
    {
        Window win;
        win.w.show();
        // The bars set the canvas size directly, as the 300 by 200 paint box shows.
        win.w.hScroll()->setValue(300);
        win.w.vScroll()->setValue(200);
        QCOMPARE(win.w.paintBox()->size(), QSize(300, 200));
        // Locking sets the width to the height, giving 200 by 200. From then on, moving either bar
        // moves both dimensions.
        win.w.setSizeLocked(true); // the width follows the height
        QCOMPARE(win.st.CanvasW, 200.f);
        QCOMPARE(win.st.CanvasH, 200.f);
        QCOMPARE(win.w.paintBox()->size(), QSize(200, 200));
        win.w.hScroll()->setValue(250); // locked: both follow
        QCOMPARE(win.w.paintBox()->size(), QSize(250, 250));
    }

    // A canvas made smaller (its bar dragged, or the window made smaller)
    // cuts the drawing; Ctrl+Z brings the whole drawing back at its size.
    void shrinkUndone_data()
    {
        QTest::addColumn<bool>("byWindow");
        QTest::newRow("width bar dragged") << false;
        QTest::newRow("window made smaller, then larger") << true;
    }
    void shrinkUndone()
    {
        QFETCH(bool, byWindow);
        Window win;
        win.w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&win.w));
        win.w.hScroll()->setValue(300);
        win.w.vScroll()->setValue(200);
        QCOMPARE(win.w.paintBox()->size(), QSize(300, 200));
        win.stroke(20, 20);
        // The second stroke at (280, 180) lies near the right edge, so any shrink below 281
        // columns cuts it.
        win.stroke(280, 180);
        const QImage drawing = win.w.canvasImage().copy();
        if (byWindow) {
            // The window is shrunk to a size that cuts the canvas below 280 columns, then enlarged
            // again.
            win.w.resize(240, 180);
            QVERIFY(win.w.paintBox()->width() < 280);
            win.w.resize(700, 600);
        } else {
            // The bar is stepped one pixel at a time from 299 down to 100, so the cut happens over
            // many successive resizes.
            for (int v = 299; v >= 100; --v)
                win.w.hScroll()->setValue(v);
            QCOMPARE(win.w.paintBox()->width(), 100);
        }
        win.w.UpdateKey(90, 2);
        // Back at the size it had when the cut began (the blank strips the
        // bar took first are not part of the drawing).
        const QSize back = win.w.paintBox()->size();
        // After undo, the width is the one the canvas had when the first pixel of the drawing was
        // cut: above 280 and at most 300. The bar follows that width, and the image equals the
        // drawing cropped to it.
        QVERIFY(back.width() > 280 && back.width() <= 300);
        QCOMPARE(back.height(), 200);
        QCOMPARE(win.w.hScroll()->value(), back.width());
        QCOMPARE(win.w.canvasImage(), drawing.copy(QRect(QPoint(0, 0), back)));
        // The next Ctrl+Z undoes the last stroke, as before.
        win.w.UpdateKey(90, 2);
        // The following Ctrl+Z removes the stroke at (280, 180), which shows the shrink took
        // exactly one undo step.
        QVERIFY(win.w.canvasImage().pixel(280, 180) != RedPx);
    }

    // What the first start restores: lock on, so a square canvas.
    void startUpDefaults()
    {
        DrawingState st;
        colors w(st);
        w.show();
        DrawingSettings s;
        // The file name carries the process id, so concurrent runs do not share the file. It is
        // cleared in case a previous run left values in it.
        QSettings empty(QDir::temp().filePath(QStringLiteral("spcore-empty-%1.ini").arg(QCoreApplication::applicationPid())),
                        QSettings::IniFormat);
        empty.clear();
        s.read(empty);
        // Empty settings must give a locked 500 by 500 canvas, a white background, red and blue
        // pens and no undo.
        w.applySettings(s);
        QVERIFY(w.SizeLocked());
        QCOMPARE(st.CanvasW, 500.f);
        QCOMPARE(st.CanvasH, 500.f);
        QCOMPARE(w.backColor(), Bgr::White);
        QCOMPARE(st.LeftPenColor, Bgr::Red);
        QCOMPARE(st.RightPenColor, Bgr::Blue);
        QVERIFY(!w.canUndo());
        DrawingSettings out;
        // Writing the settings back must produce the same defaults: lock 1, width 500, 45 sectors
        // and tool 0.
        w.fillSettings(out);
        QCOMPARE(*out.Lock, 1);
        QCOMPARE(*out.wPaint, 500.f);
        QCOMPARE(*out.Sector, 45);
        QCOMPARE(*out.Tool, 0);
        // The file is removed only when every check above has passed, because a failing QCOMPARE
        // returns from the test early.
        QFile::remove(empty.fileName());
    }

    // The window manager may show the window at passing sizes, before and
    // even after it gives it the stored one.  The canvas follows them back to
    // its stored size, and a program closed meanwhile keeps that size; a
    // size the user chose meanwhile is kept as chosen.
    void passingSizesKeepStoredCanvas_data()
    {
        QTest::addColumn<bool>("roomFirst");
        QTest::addColumn<bool>("userSizes");
        QTest::newRow("closed while cut") << false << false;
        QTest::newRow("a passing size after the room") << true << false;
        QTest::newRow("sized by the user while cut") << false << true;
    }
    void passingSizesKeepStoredCanvas()
    {
        QFETCH(bool, roomFirst);
        QFETCH(bool, userSizes);
        DrawingState st;
        colors w(st);
        w.show();
        DrawingSettings s;
        s.ParentState = 0;
        s.ParentLeft = 1500;
        s.ParentTop = 1500;
        // The window settings use 15 units per pixel, so 9000 by 7500 asks for a 600 by 500
        // window.
        s.ParentWidth = 600 * 15;
        s.ParentHeight = 500 * 15;
        s.wPaint = 500;
        s.hPaint = 400;
        s.Lock = 0;
        w.applySettings(s);
        // This is the size the window took from the stored settings, kept so it can be restored
        // later.
        const QSize room = w.size();
        if (roomFirst) {
            QCOMPARE(QSize(int(st.CanvasW), int(st.CanvasH)), QSize(500, 400));
            w.resize(room);
        }
        w.resize(400, 300); // a passing size
        // A passing window size of 400 by 300 cuts the canvas to 375 by 275.
        QCOMPARE(QSize(int(st.CanvasW), int(st.CanvasH)), QSize(375, 275));
        if (userSizes)
            w.hScroll()->triggerAction(QAbstractSlider::SliderSingleStepSub);
        const QSize chosen(int(st.CanvasW), int(st.CanvasH));
        DrawingSettings out;
        w.fillSettings(out);
        const QSize kept = userSizes ? chosen : QSize(500, 400);
        // Without a user change, the settings still hold the stored 500 by 400, and going back to
        // the first window size restores it. With a user change, the chosen size is kept.
        QCOMPARE(QSize(int(*out.wPaint), int(*out.hPaint)), kept);
        w.resize(room);
        QCOMPARE(QSize(int(st.CanvasW), int(st.CanvasH)), kept);
    }
};

QTEST_MAIN(tst_Windows)
#include "tst_Windows.moc"
