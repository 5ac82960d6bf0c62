// SPDX-License-Identifier: GPL-3.0-or-later
#include "LineControl.h"
#include "clsResize.h"

#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {
// A window of 600 x 400 with a few hand-placed controls.
struct Form
{
    QWidget window;
    QPushButton* button;
    QLabel* label;
    QLabel* fixed;
    LineControl* line;
    QComboBox* combo;
    Form()
    {
        window.resize(600, 400);
        button = new QPushButton(QStringLiteral("Chiudi"), &window);
        button->setGeometry(45, 30, 75, 21);
        label = new QLabel(QStringLiteral("Etichetta"), &window);
        label->setGeometry(301, 203, 99, 51);
        fixed = new QLabel(&window);
        fixed->setGeometry(10, 300, 40, 40);
        line = new LineControl(20, 100, 580, 101, &window);
        combo = new QComboBox(&window);
        combo->setGeometry(400, 20, 150, 25);
    }
};
} // namespace

class TestClsResize : public QObject
{
    Q_OBJECT
private slots:
    // Qt runs cleanup after every test function, so clearing the override here keeps a fake screen
    // size set by one test from reaching the next.
    void cleanup() { clsResize::setScreenSizeOverride(QSize()); }

    void tagRule_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<int>("selection");
        // A tag with no leading @ selects all four parts; a leading @ selects only the letters L,
        // T, W and H that follow it, in either case, and skips other characters, so "@hello" picks
        // H and L while e and o count for nothing.
        QTest::newRow("empty") << "" << int(clsResize::All);
        QTest::newRow("@ alone") << "@" << 0;
        QTest::newRow("@lt lower case") << "@lt" << int(clsResize::Left | clsResize::Top);
        QTest::newRow("@W,H") << "@W,H" << int(clsResize::Width | clsResize::Height);
        QTest::newRow("any word") << "parola" << int(clsResize::All);
        QTest::newRow("letters anywhere") << "@hello" << int(clsResize::Height | clsResize::Left);
        // An @ that is not first does not count, so this tag selects everything like any plain
        // word.
        QTest::newRow("@ later") << "x@" << int(clsResize::All);
        QTest::newRow("@L,T,W,H") << "@L,T,W,H" << int(clsResize::All);
    }
    void tagRule()
    {
        QFETCH(QString, tag);
        QFETCH(int, selection);
        QCOMPARE(clsResize::tagSelection(tag), selection);
    }

    void firstCallOnlyRecords()
    {
        // The first ResizeControls takes the window's current 300 x 200 as the reference and
        // leaves every control where it was; nothing is scaled until a later call.
        Form f;
        clsResize r;
        r.setSourceForm(&f.window);
        QVERIFY(!r.isRecorded());
        f.window.resize(300, 200);
        r.ResizeControls();
        QVERIFY(r.isRecorded());
        QCOMPARE(f.button->geometry(), QRect(45, 30, 75, 21));
        QCOMPARE(r.referenceSize(), QSize(300, 200));
        // The controls: hand-placed widgets only, not the combo box's inner parts.
        QCOMPARE(r.records().size(), 5);
        // Index 3 is the fourth child created in Form, the line; its record holds 20 and 101, the
        // X1 and Y2 passed to its constructor.
        QCOMPARE(r.records().at(3).control.data(), f.line);
        QCOMPARE(r.records().at(3).first, 20);
        QCOMPARE(r.records().at(3).fourth, 101);
    }

    void rescaling_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("button");
        // Button recorded at 45, 30, 75 x 21 in 600 x 400; halves go to even.
        QTest::newRow("half width") << "" << QSize(300, 400) << QRect(22, 30, 38, 21);
        // Doubling both sides gives 45 x 2 = 90, 30 x 2 = 60, 75 x 2 = 150 and 21 x 2 = 42.
        QTest::newRow("double") << "" << QSize(1200, 800) << QRect(90, 60, 150, 42);
        QTest::newRow("@ keeps all") << "@" << QSize(300, 200) << QRect(45, 30, 75, 21);
        // L and T scale only the position, so the unselected width and height stay 75 x 21.
        QTest::newRow("@lt moves only") << "@lt" << QSize(1200, 800) << QRect(90, 60, 75, 21);
        QTest::newRow("@wh sizes only") << "@wh" << QSize(1200, 800) << QRect(45, 30, 150, 42);
        QTest::newRow("word is all") << "Chiudi" << QSize(1200, 800) << QRect(90, 60, 150, 42);
        // 613 / 600 and 397 / 400 turn 45 into 45.98, then 46; 30 into 29.78, then 30; 75 into
        // 76.63, then 77; and 21 into 20.84, then 21.
        QTest::newRow("odd size") << "" << QSize(613, 397) << QRect(46, 30, 77, 21);
    }
    void rescaling()
    {
        QFETCH(QString, tag);
        QFETCH(QSize, size);
        QFETCH(QRect, button);
        Form f;
        f.button->setProperty("Tag", tag);
        clsResize r;
        r.setSourceForm(&f.window);
        r.ResizeControls();
        f.window.resize(size);
        r.ResizeControls();
        QCOMPARE(f.button->geometry(), button);
        // Each call scales from the recorded geometry, not the current one, so a second call at
        // the same size must give the same rectangle.
        r.ResizeControls();  // not cumulative
        QCOMPARE(f.button->geometry(), button);
    }

    void shrinkAndGrowBack()
    {
        Form f;
        clsResize r;
        r.setSourceForm(&f.window);
        r.ResizeControls();
        const QList<QRect> before{f.button->geometry(), f.label->geometry(), f.fixed->geometry(),
                                  f.combo->geometry()};
        // Odd sizes such as 317 x 123 round every value on the way, yet returning to 600 x 400
        // must restore the design geometry exactly, which holds only if each step starts from the
        // record.
        for (const QSize s : {QSize(300, 400), QSize(317, 123), QSize(1999, 1001), QSize(600, 400)}) {
            f.window.resize(s);
            r.ResizeControls();
        }
        const QList<QRect> after{f.button->geometry(), f.label->geometry(), f.fixed->geometry(),
                                 f.combo->geometry()};
        QCOMPARE(after, before);
        QCOMPARE(f.line->X1(), 20.0);
        QCOMPARE(f.line->Y2(), 101.0);
    }

    void lineEndsFollowTheWindow()
    {
        Form f;
        clsResize r;
        r.setSourceForm(&f.window);
        r.ResizeControls();
        f.window.resize(300, 800);
        r.ResizeControls();
        // 300 x 800 halves x and doubles y: 20 goes to 10, 580 to 290, 100 to 200 and 101 to 202.
        QCOMPARE(f.line->X1(), 10.0);
        QCOMPARE(f.line->Y1(), 200.0);
        QCOMPARE(f.line->X2(), 290.0);
        QCOMPARE(f.line->Y2(), 202.0);
        f.line->setProperty("Tag", QStringLiteral("@L,W"));
        f.window.resize(1200, 400);
        r.ResizeControls();
        // With @L,W only the x values change, doubled from the record to 40 and 1160; Y1 is not
        // reset to its recorded 100 but keeps the 200 the previous call gave it.
        QCOMPARE(f.line->X1(), 40.0);
        QCOMPARE(f.line->X2(), 1160.0);
        QCOMPARE(f.line->Y1(), 200.0);  // as it was
    }

    void refusedValueKeepsIt()
    {
        Form f;
        // A fixed width makes the widget refuse a new width, so at double size it keeps 40 while
        // its x, y and height still double to 20, 600 and 80; the label beside it doubles in full.
        f.fixed->setFixedWidth(40);
        clsResize r;
        r.setSourceForm(&f.window);
        r.ResizeControls();
        f.window.resize(1200, 800);
        r.ResizeControls();
        QCOMPARE(f.fixed->geometry(), QRect(20, 600, 40, 80));
        QCOMPARE(f.label->geometry(), QRect(602, 406, 198, 102));
    }

    void sizeFormToScreen_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<int>("percent");
        QTest::addColumn<QRect>("geometry");
        // At 75 percent the window becomes 768 x 576 and is centred: (1024 - 768) / 2 = 128 and
        // (768 - 576) / 2 = 96.
        QTest::newRow("1024 x 768") << QSize(1024, 768) << 75 << QRect(128, 96, 768, 576);
        // As these rows show, the size drops its fraction (601 x 0.75 = 450.75 gives 450) while
        // the centring offset rounds half to even: 151 / 2 = 75.5 gives 76, and in the next row
        // 100.5 gives 100 and 74.5 gives 74.
        QTest::newRow("800 x 601") << QSize(800, 601) << 75 << QRect(100, 76, 600, 450);
        QTest::newRow("801 x 595") << QSize(801, 595) << 75 << QRect(100, 74, 600, 446);
        QTest::newRow("1366 x 768") << QSize(1366, 768) << 75 << QRect(171, 96, 1024, 576);
        QTest::newRow("100 %") << QSize(640, 480) << 100 << QRect(0, 0, 640, 480);
    }
    void sizeFormToScreen()
    {
        QFETCH(QSize, screen);
        QFETCH(int, percent);
        QFETCH(QRect, geometry);
        clsResize::setScreenSizeOverride(screen);
        Form f;
        clsResize r;
        r.setSourceForm(&f.window);
        r.SizeFormToScreen(percent);
        QCOMPARE(QRect(f.window.pos(), f.window.size()), geometry);
        // Recorded at the design size first, then rescaled.
        QCOMPARE(r.referenceSize(), QSize(600, 400));
        // With the 768-wide row, 45 x 768 / 600 = 57.6 puts the button at 58.
        QCOMPARE(f.button->x(), int(std::nearbyint(45.0 * geometry.width() / 600)));
    }

    void windowWithoutControls()
    {
        // A window with no children still resizes to 75 percent of 1000 x 800, and the final
        // ResizeControls checks that an empty record is handled without failing.
        clsResize::setScreenSizeOverride(QSize(1000, 800));
        QWidget w;
        w.resize(100, 100);
        clsResize r;
        r.setSourceForm(&w);
        r.SizeFormToScreen(75);
        QCOMPARE(w.size(), QSize(750, 600));
        QVERIFY(r.records().isEmpty());
        r.ResizeControls();
    }

    void minimisedWindowLeftAlone()
    {
        Form f;
        clsResize r;
        r.setSourceForm(&f.window);
        r.ResizeControls();
        // While the window is minimised, ResizeControls must leave the controls at their recorded
        // place even though the window's size changed.
        f.window.setWindowState(Qt::WindowMinimized);
        f.window.resize(1200, 800);
        r.ResizeControls();
        QCOMPARE(f.button->geometry(), QRect(45, 30, 75, 21));
    }

    void repaintSuspendedWhileRescaling()
    {
        Form f;
        f.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        clsResize r;
        r.setSourceForm(&f.window);
        r.ResizeControls();
        // Stays true only if every Move the button receives arrives while the window's updates are
        // disabled; the last checks make sure some moves happened and that updates are on again
        // afterwards.
        bool suspended = true;
        int moves = 0;
        struct Watch : QObject
        {
            QWidget* window;
            bool* suspended;
            int* moves;
            bool eventFilter(QObject*, QEvent* e) override
            {
                if (e->type() == QEvent::Move) {
                    ++*moves;
                    *suspended = *suspended && !window->updatesEnabled();
                }
                // Returning false lets the event go on to the button unchanged.
                return false;
            }
        } watch;
        watch.window = &f.window;
        watch.suspended = &suspended;
        watch.moves = &moves;
        f.button->installEventFilter(&watch);
        f.window.resize(900, 600);
        r.ResizeControls();
        QVERIFY(moves > 0);
        QVERIFY(suspended);
        QVERIFY(f.window.updatesEnabled());
    }

    void mainWindowUsesItsCentralWidget()
    {
        QMainWindow mw;
        auto* central = new QWidget;
        mw.setCentralWidget(central);
        mw.resize(600, 400);
        auto* b = new QPushButton(central);
        b->setGeometry(10, 10, 100, 30);
        // A layout-managed widget is not a control of the window.
        auto* box = new QWidget(central);
        box->setGeometry(200, 200, 100, 100);
        auto* lay = new QVBoxLayout(box);
        lay->addWidget(new QLabel(QStringLiteral("a")));
        mw.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mw));
        const QSize c0 = central->size();
        clsResize r;
        r.setSourceForm(&mw);
        r.ResizeControls();
        // The button and the box are recorded but the label placed by the box's layout is not; the
        // reference is the central widget's size, not the main window's.
        QCOMPARE(r.records().size(), 2);
        QCOMPARE(r.referenceSize(), c0);
        mw.resize(1200, 800);
        // QTRY_COMPARE polls until the central widget has taken the new width, so the rescale
        // below sees the final size.
        QTRY_COMPARE(central->width(), 1200);
        r.ResizeControls();
        QCOMPARE(b->x(), int(std::nearbyint(10.0 * central->width() / c0.width())));
        QCOMPARE(b->height(), int(std::nearbyint(30.0 * central->height() / c0.height())));
    }

    void bindingAnotherWindowKeepsTheRecord()
    {
        Form f, g;
        clsResize r;
        r.setSourceForm(&f.window);
        r.ResizeControls();
        // Binding another window only changes SourceForm; the record still lists the first
        // window's controls until ReInitialise rebuilds it from the new one.
        r.setSourceForm(&g.window);
        QCOMPARE(r.SourceForm(), &g.window);
        QCOMPARE(r.records().at(0).control.data(), f.button);
        r.ReInitialise();
        QCOMPARE(r.records().at(0).control.data(), g.button);
    }
};

QTEST_MAIN(TestClsResize)
#include "tst_clsResize.moc"
