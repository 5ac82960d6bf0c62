// SPDX-License-Identifier: GPL-3.0-or-later
// The tool palette: its controls drive the drawing state and the canvas
// window, and it reads the settings when it first shows and writes them when
// the program closes.
#include "CanvasModel.h"
#include "CanvasWidget.h"
#include "DrawingSettings.h"
#include "DrawingState.h"
#include "FileCommands.h"
#include "ProgramFolder.h"
#include "ToolPalette.h"
#include "colors.h"
#include "ctlPalette.h"
#include "frmTool.h"
#include "ucUpDownBox.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {

// Answers the colour dialog when it shows: with a colour, or cancelled.
void answerColorDialog(const QColor& colour, bool accept)
{
    // The colour dialog blocks inside the click that opens it, so this timer polls every 10 ms for
    // a modal QColorDialog. The timer has no parent and is released only once it has found a
    // dialog.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [=] {
        auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        timer->stop();
        timer->deleteLater();
        dialog->setCurrentColor(colour);
        // The queued call runs accept or reject inside the dialog's own event loop, after the
        // current colour has been set.
        QMetaObject::invokeMethod(dialog, accept ? "accept" : "reject", Qt::QueuedConnection);
    });
    timer->start();
}

QColor swatch(QLabel* label)
{
    // Each swatch shows its colour through the Window role of its palette.
    return label->palette().color(QPalette::Window);
}

void typeInto(ucUpDownBox* box, const QString& text)
{
    // The whole string is set at once instead of being typed key by key, so the box handles one
    // text change.
    box->txtValue()->setText(text);
}

} // namespace

class TestFrmTool : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs these slots in the order they are declared, so helpOpensOrSaysWhere runs after
    // damagedSettings. Each _data slot feeds the test of the same name.
    void initTestCase();
    void init();
    void cleanup();
    void firstStart();
    void toolButtons_data();
    void toolButtons();
    void rotationAndMirrors();
    void numberBoxes();
    void switches();
    void colourField();
    void colourSwatches();
    void backgroundSwatch();
    void fold();
    void translucency();
    void commands();
    void keysGoToTheCanvas();
    void heldKeyActsOnce_data();
    void heldKeyActsOnce();
    void settingsWrittenAtClose();
    void settingsReadAtStart();
    void windowPlaceKept();
    void titleBarStaysOnScreen();
    void helpFileIsThere();
    void helpOpensOrSaysWhere_data();
    void damagedSettings_data();
    void damagedSettings();
    void helpOpensOrSaysWhere();

private:
    void start();
    void stop();
    // Empties the store and writes the "key=value" pairs into its group.
    void storeSettings(const QStringList& keys);
    // Every call opens a new store. The unique_ptr deletes it at the end of the caller's statement
    // or scope.
    std::unique_ptr<QSettings> store() { return DrawingSettings::openStore(); }

    // Per-user INI settings are redirected under this temporary folder, so the tests never read or
    // write real user settings.
    QTemporaryDir m_dir;
    DrawingState* m_state = nullptr;
    colors* m_canvas = nullptr;
    frmTool* m_tool = nullptr;
    // Each message the program would show is captured here as "title|text".
    QStringList m_messages;
};

void TestFrmTool::initTestCase()
{
    // The path must be set before any store is opened, so it is set here, before the first
    // start().
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.filePath(QStringLiteral("config")));
    // The sink replaces message boxes, so a message never blocks a test and can be compared as
    // text.
    FileCommands::setMessageSink([this](QWidget*, const QString& title, const QString& text) {
        m_messages << title + QLatin1Char('|') + text;
    });
}

void TestFrmTool::start()
{
    m_state = new DrawingState;
    m_canvas = new colors(*m_state);
    // The palette is built for the canvas window and must be a frmTool. If it is not, QVERIFY
    // returns from start() alone, and the test goes on with a null m_tool.
    m_tool = qobject_cast<frmTool*>(createToolPalette(m_canvas));
    QVERIFY(m_tool);
    // The canvas window learns its palette before startUp(), because startUp() shows and places
    // both.
    m_canvas->setToolWindow(m_tool);
    m_canvas->startUp();
    QVERIFY(QTest::qWaitForWindowExposed(m_tool));
}

void TestFrmTool::stop()
{
    // Closing before deleting is what writes the settings. settingsWrittenAtClose reads the store
    // straight after stop().
    if (m_canvas)
        m_canvas->close();
    // Deleting the canvas window also deletes the palette, so m_tool is only cleared, never
    // deleted. A second stop() finds null pointers and does nothing.
    delete m_canvas; // owns the palette
    delete m_state;
    m_canvas = nullptr;
    m_tool = nullptr;
    m_state = nullptr;
}

void TestFrmTool::storeSettings(const QStringList& keys)
{
    auto s = store();
    s->clear();
    s->beginGroup(QStringLiteral("Setting"));
    for (const QString& kv : keys)
        s->setValue(kv.section(QLatin1Char('='), 0, 0), kv.section(QLatin1Char('='), 1));
    s->endGroup();
}

void TestFrmTool::init()
{
    // Each test starts from an empty store, so each start behaves like the very first one.
    store()->clear();
    m_messages.clear();
    start();
}

void TestFrmTool::cleanup()
{
    stop();
}

void TestFrmTool::firstStart()
{
    QVERIFY(m_tool->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(m_tool->windowFlags() & Qt::Tool);
    // The palette is a frameless tool window parented to the canvas window, which is why deleting
    // the canvas window in stop() removes it too.
    QCOMPARE(m_tool->parentWidget(), m_canvas);
    QVERIFY(m_tool->optTool(0)->isChecked());
    QCOMPARE(m_state->ToolCode, 0);
    QCOMPARE(swatch(m_tool->ShapeLeft()), QColor(255, 0, 0));
    QCOMPARE(swatch(m_tool->ShapeRight()), QColor(0, 0, 255));
    QCOMPARE(swatch(m_tool->ShapeBack()), QColor(255, 255, 255));
    QCOMPARE(m_tool->ValStroke()->value(), 1);
    QCOMPARE(m_tool->VarColor()->value(), 0);
    QCOMPARE(m_tool->ValSector()->value(), 45);
    // With rotation off, the sector box shows 45 but is disabled. The five markers Sh(0..4) start
    // hidden.
    QVERIFY(!m_tool->ValSector()->isEnabled());
    for (int i = 0; i < 5; ++i)
        QVERIFY(m_tool->Sh(i)->isHidden());
    QVERIFY(!m_tool->command(QStringLiteral("CmdUndo"))->isEnabled());
    QCOMPARE(m_tool->colorField()->Color1, Bgr::Red);
    QCOMPARE(m_tool->colorField()->Color2, Bgr::Blue);
    QCOMPARE(m_tool->colorField()->PalType(), 1);
    // At the screen's right edge, 50 pixels from the top.
    const QRect screen = m_tool->screen()->geometry();
    // The palette's right edge touches the screen's right edge, and its top is at y 50. Its
    // caption spans (3, 2) to (width - 3, 26).
    QCOMPARE(m_tool->x() + m_tool->width(), screen.right() + 1);
    QCOMPARE(m_tool->y(), 50);
    QCOMPARE(m_tool->CaptionRect(), QRect(QPoint(3, 2), QPoint(m_tool->width() - 3, 26)));
    QVERIFY(m_tool->Opaque());
    // Every control says what it does.
    const QStringList tips = {"Nuovo", "Salva", "Cancella disegno", "Annulla", "Stampa", "Guide",
                              "Immagine...", "Aiuto", "Tipo variazione", "Multipli"};
    for (const QString& tip : tips) {
        bool found = false;
        // A tooltip passes if any tool button carries it.
        for (QToolButton* b : m_tool->findChildren<QToolButton*>())
            found = found || b->toolTip() == tip;
        QVERIFY2(found, qPrintable(tip));
    }
    QCOMPARE(m_tool->ShapeBack()->toolTip(), QStringLiteral("Colore di sfondo..."));
    QCOMPARE(m_tool->ShapeLeft()->toolTip(), QStringLiteral("Colore sinistro..."));
    QCOMPARE(m_tool->ShapeRight()->toolTip(), QStringLiteral("Colore destro..."));
    QCOMPARE(m_tool->ValStroke()->txtValue()->toolTip(), QStringLiteral("Spessore bordo"));
    QCOMPARE(m_tool->VarColor()->txtValue()->toolTip(), QStringLiteral("Sfumatura"));
    QCOMPARE(m_tool->ValSector()->txtValue()->toolTip(), QStringLiteral("Numero settori"));
}

void TestFrmTool::toolButtons_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<int>("code");
    QTest::newRow("pen") << 0 << "Penna" << 0;
    // The button index and the tool code differ: for example, button 1, the eraser, sets code 6,
    // and button 3, the rectangle, sets code 1.
    QTest::newRow("eraser") << 1 << "Gomma" << 6;
    QTest::newRow("bucket") << 2 << "Secchio" << 5;
    QTest::newRow("rectangle") << 3 << "Rettangolo" << 1;
    QTest::newRow("ellipse") << 4 << "Elisse" << 2;
    QTest::newRow("fan") << 5 << "Ventaglio" << 4;
    QTest::newRow("mandala") << 6 << "Mandala" << 3;
}

void TestFrmTool::toolButtons()
{
    QFETCH(int, button);
    QFETCH(QString, tip);
    QFETCH(int, code);
    QToolButton* b = m_tool->optTool(button);
    QCOMPARE(b->toolTip(), tip);
    QTest::mouseClick(b, Qt::LeftButton);
    QCOMPARE(m_state->ToolCode, code);
    QCOMPARE(m_state->toolButton, button);
    // Only the clicked tool button stays checked; the buttons act as one exclusive group.
    for (int i = 0; i < 7; ++i)
        QCOMPARE(m_tool->optTool(i)->isChecked(), i == button);
    if (code == 6)
        QCOMPARE(m_canvas->canvas().penColor(), m_canvas->backColor());
}

void TestFrmTool::rotationAndMirrors()
{
    // Pen selected, rotation switch ticked: the mandala becomes the tool.
    QTest::mouseClick(m_tool->simMulti(), Qt::LeftButton);
    QVERIFY(m_state->MultiOn);
    // Turning rotation on restores the 45 from the sector box, switches the pen to the mandala,
    // button 6 and code 3, and enables the box.
    QCOMPARE(m_state->SectorCount, 45);
    QCOMPARE(m_state->ToolCode, 3);
    QVERIFY(m_tool->optTool(6)->isChecked());
    QVERIFY(!m_tool->Sh(4)->isHidden());
    QVERIFY(m_tool->ValSector()->isEnabled());

    // Mandala selected, a mirror switch ticked: the pen, rotation off.
    QTest::mouseClick(m_tool->simCheck(1), Qt::LeftButton);
    QVERIFY(m_state->SymFlag[1]);
    QVERIFY(!m_state->MultiOn);
    // Turning a mirror on turns rotation off, drops the sector count to 1 and switches the mandala
    // back to the pen.
    QCOMPARE(m_state->SectorCount, 1);
    QCOMPARE(m_state->ToolCode, 0);
    QVERIFY(m_tool->optTool(0)->isChecked());
    QVERIFY(!m_tool->simMulti()->isChecked());
    QVERIFY(m_tool->Sh(4)->isHidden());
    QVERIFY(!m_tool->Sh(1)->isHidden());
    QVERIFY(!m_tool->ValSector()->isEnabled());

    // Mirrors add up; unticking hides the green square again.
    QTest::mouseClick(m_tool->simCheck(2), Qt::LeftButton);
    QVERIFY(m_state->SymFlag[1] && m_state->SymFlag[2]);
    QTest::mouseClick(m_tool->simCheck(1), Qt::LeftButton);
    QVERIFY(!m_state->SymFlag[1]);
    QVERIFY(m_tool->Sh(1)->isHidden());
    QVERIFY(!m_tool->Sh(2)->isHidden());

    // The rotation switch turns the mirrors off.
    QTest::mouseClick(m_tool->simMulti(), Qt::LeftButton);
    for (int i = 0; i < 4; ++i) {
        QVERIFY(!m_state->SymFlag[i]);
        QVERIFY(!m_tool->simCheck(i)->isChecked());
        QVERIFY(m_tool->Sh(i)->isHidden());
    }
    QVERIFY(m_state->MultiOn);
}

void TestFrmTool::numberBoxes()
{
    QTest::mouseClick(m_tool->simMulti(), Qt::LeftButton);
    // A value set in the sector box reaches the drawing state at once. 500 is clamped to the box
    // maximum, 360, in both places.
    typeInto(m_tool->ValSector(), QStringLiteral("12"));
    QCOMPARE(m_state->SectorCount, 12);
    QVERIFY(m_state->MultiOn);
    typeInto(m_tool->ValSector(), QStringLiteral("500"));
    QCOMPARE(m_state->SectorCount, 360);
    QCOMPARE(m_tool->ValSector()->value(), 360);

    typeInto(m_tool->ValStroke(), QStringLiteral("17"));
    QCOMPARE(m_state->strokeWidth, 17);
    // An empty stroke box falls back to its minimum, 1.
    typeInto(m_tool->ValStroke(), QString());
    QCOMPARE(m_state->strokeWidth, 1);
    typeInto(m_tool->VarColor(), QStringLiteral("80"));
    QCOMPARE(m_state->variance, 80);
}

void TestFrmTool::switches()
{
    QTest::mouseClick(m_tool->ckShade(), Qt::LeftButton);
    QVERIFY(m_state->Sfumato);
    // The shading switch reaches both the drawing state and the canvas window.
    QVERIFY(m_canvas->Sfumato());
    QTest::mouseClick(m_tool->ckShade(), Qt::LeftButton);
    QVERIFY(!m_state->Sfumato);
    QTest::mouseClick(m_tool->CheckGrid(), Qt::LeftButton);
    QVERIFY(m_state->guides);
    QTest::mouseClick(m_tool->CheckGrid(), Qt::LeftButton);
    QVERIFY(!m_state->guides);
}

void TestFrmTool::colourField()
{
    ctlPalette* field = m_tool->colorField();
    // A left-button pick changes the first colour, the left pen and its swatch, but not the right
    // pen.
    field->fieldPick(1, 0, QPoint(2, 2), true);
    const BgrColor left = field->Color1;
    QCOMPARE(m_state->LeftPenColor, left);
    QCOMPARE(m_state->RightPenColor, Bgr::Blue);
    QCOMPARE(swatch(m_tool->ShapeLeft()), Bgr::toQColor(left));
    // A right-button pick, button 2, changes only the second colour and the right pen.
    field->fieldPick(2, 0, QPoint(40, 40), true);
    QCOMPARE(m_state->RightPenColor, field->Color2);
    QCOMPARE(swatch(m_tool->ShapeRight()), Bgr::toQColor(field->Color2));
    QCOMPARE(m_state->LeftPenColor, left);
}

void TestFrmTool::colourSwatches()
{
    // Cancelling the dialog keeps the colour.
    answerColorDialog(QColor(0, 255, 0), false);
    QTest::mouseClick(m_tool->ShapeLeft(), Qt::LeftButton);
    QCOMPARE(m_state->LeftPenColor, Bgr::Red);
    QCOMPARE(swatch(m_tool->ShapeLeft()), QColor(255, 0, 0));

    answerColorDialog(QColor(0, 255, 0), true);
    QTest::mouseClick(m_tool->ShapeLeft(), Qt::LeftButton);
    QCOMPARE(m_state->LeftPenColor, Bgr::make(0, 255, 0));
    QCOMPARE(swatch(m_tool->ShapeLeft()), QColor(0, 255, 0));

    answerColorDialog(QColor(10, 20, 30), true);
    QTest::mouseClick(m_tool->ShapeRight(), Qt::LeftButton);
    QCOMPARE(m_state->RightPenColor, Bgr::make(10, 20, 30));
    QCOMPARE(swatch(m_tool->ShapeRight()), QColor(10, 20, 30));
}

void TestFrmTool::backgroundSwatch()
{
    answerColorDialog(QColor(255, 255, 0), true);
    // The click at (75, 10) falls inside the background swatch. The pixel below is masked with
    // 0xFFFFFF to drop alpha before it is compared with the chosen yellow.
    QTest::mouseClick(m_tool->ShapeBack(), Qt::LeftButton, {}, QPoint(75, 10));
    QCOMPARE(m_canvas->backColor(), Bgr::make(255, 255, 0));
    QCOMPARE(swatch(m_tool->ShapeBack()), QColor(255, 255, 0));
    QCOMPARE(m_canvas->canvasImage().pixel(5, 5) & 0xFFFFFF, 0xFFFF00u);

    // Cancelled: nothing changes, not even the undo stack.
    const bool couldUndo = m_canvas->canUndo();
    const int snapshots = m_canvas->canvas().undoStack().size();
    answerColorDialog(QColor(0, 0, 0), false);
    QTest::mouseClick(m_tool->ShapeBack(), Qt::LeftButton, {}, QPoint(75, 10));
    QCOMPARE(m_canvas->backColor(), Bgr::make(255, 255, 0));
    QCOMPARE(m_canvas->canUndo(), couldUndo);
    QCOMPARE(m_canvas->canvas().undoStack().size(), snapshots);
}

void TestFrmTool::fold()
{
    QVERIFY(!m_tool->Folded());
    QVERIFY(!m_tool->ImgX(0)->isHidden());
    QTest::mouseClick(m_tool->ImgX(0), Qt::LeftButton);
    QVERIFY(m_tool->Folded());
    // Folded, the palette is 26 high, the bottom of its caption, and the two ImgX buttons swap
    // visibility. Unfolded, it is 324 high.
    QCOMPARE(m_tool->height(), 26);
    QVERIFY(m_tool->ImgX(0)->isHidden());
    QVERIFY(!m_tool->ImgX(1)->isHidden());
    QTest::mouseClick(m_tool->ImgX(1), Qt::LeftButton);
    QCOMPARE(m_tool->height(), 324);
    // A double-click on the caption does the same.
    QTest::mouseDClick(m_tool, Qt::LeftButton, {}, QPoint(60, 12));
    QVERIFY(m_tool->Folded());
    QCOMPARE(m_tool->height(), 26);
    QTest::mouseDClick(m_tool, Qt::LeftButton, {}, QPoint(60, 12));
    QVERIFY(!m_tool->Folded());
    QCOMPARE(m_tool->height(), 324);
}

void TestFrmTool::translucency()
{
    // Over the canvas: half transparent; back over the palette: opaque.
    m_tool->move(m_canvas->paintBox()->mapToGlobal(QPoint(10, 10)));
    m_tool->MeGotFocus();
    QVERIFY(!m_tool->Opaque());
    // Over the canvas, gaining focus makes the palette translucent at 128/255. A mouse move inside
    // the palette makes it opaque again.
    QVERIFY(qAbs(m_tool->windowOpacity() - 128 / 255.0) < 0.01);
    QMouseEvent move(QEvent::MouseMove, QPointF(100, 200), m_tool->mapToGlobal(QPointF(100, 200)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(m_tool, &move);
    QVERIFY(m_tool->Opaque());
    QCOMPARE(m_tool->windowOpacity(), 1.0);

    // Not overlapping the canvas: Opaque goes off, the palette stays solid.
    const QRect box(m_canvas->paintBox()->mapToGlobal(QPoint(0, 0)), m_canvas->paintBox()->size());
    m_tool->move(box.right() + 20, box.top());
    m_tool->MeGotFocus();
    // Away from the canvas, gaining focus still clears Opaque, but the window opacity stays at 1.
    QVERIFY(!m_tool->Opaque());
    QCOMPARE(m_tool->windowOpacity(), 1.0);
}

void TestFrmTool::commands()
{
    // A stroke enables undo; the undo button takes it back.
    QTest::mouseClick(m_tool->optTool(0), Qt::LeftButton);
    const QImage before = m_canvas->canvasImage();
    CanvasModel& model = m_canvas->canvas();
    model.press(1, 0, 20, 20, false);
    model.move(1, 0, 60, 60, false);
    model.release(1, 0, 60, 60, false);
    // The strokes go straight to the model, so the undo state is sent here by hand to update the
    // undo button.
    emit m_canvas->undoAvailable(m_canvas->canUndo());
    QToolButton* undo = m_tool->command(QStringLiteral("CmdUndo"));
    QVERIFY(undo->isEnabled());
    QVERIFY(m_canvas->canvasImage() != before);
    QTest::mouseClick(undo, Qt::LeftButton);
    QCOMPARE(m_canvas->canvasImage(), before);

    // "Stampa" without a printer: the message of the program.
    if (!m_canvas->IsPrinter()) {
        QTest::mouseClick(m_tool->command(QStringLiteral("cmdPrint")), Qt::LeftButton);
        QCOMPARE(m_messages, QStringList({"Errore nr° -2147221504|Stampante non rilevata nel sistema"}));
    }

    // "Nuovo" empties the undo stack.
    model.press(1, 0, 30, 30, false);
    model.release(1, 0, 30, 30, false);
    // "Nuovo" empties the undo stack and disables the undo button.
    QTest::mouseClick(m_tool->command(QStringLiteral("CmdNew")), Qt::LeftButton);
    QVERIFY(!m_canvas->canUndo());
    QVERIFY(!undo->isEnabled());
}

void TestFrmTool::keysGoToTheCanvas()
{
    CanvasModel& model = m_canvas->canvas();
    const QImage before = m_canvas->canvasImage();
    model.press(1, 0, 20, 20, false);
    model.move(1, 0, 70, 30, false);
    model.release(1, 0, 70, 30, false);
    QVERIFY(m_canvas->canvasImage() != before);
    // Ctrl+Z released on the palette undoes the stroke, once.
    m_tool->colorField()->setFocus();
    QWidget* target = QApplication::focusWidget();
    // If the colour field did not take focus, for example because the palette is not the active
    // window, the key goes to the palette itself.
    if (!target || target->window() != m_tool)
        target = m_tool;
    // The key release on the palette undoes the stroke once. Since only one stroke was drawn,
    // nothing is left to undo afterwards.
    QTest::keyRelease(target, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_canvas->canvasImage(), before);
    QVERIFY(!m_canvas->canUndo());
}

// A held key acts once, on the canvas window (when pressed) and on the
// palette (when released), whether or not the window system marks the
// repeats.  Each command here changes the undo stack by one step per act.
void TestFrmTool::heldKeyActsOnce_data()
{
    QTest::addColumn<bool>("onPalette");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("events");
    QTest::addColumn<int>("depthChange");
    // In each event string, P is a press and R a release, and lower case p marks a repeat. The
    // number after the letter is the event timestamp in milliseconds.
    const QList<QPair<const char*, QString>> holds = {
        {"busy machine", QStringLiteral("P1000 R1500 P1500 R1533 P1533 R1566 P1566 R2000")},
        {"no releases", QStringLiteral("P1000 P1500 P1533 P1566 R2000")},
        {"marked repeats", QStringLiteral("P1000 p1500 p1533 R2000")},
    };
    const QList<QPair<const char*, QPair<int, int>>> keys = {
        {"Ctrl+Z", {int(Qt::Key_Z), -1}},
        {"Delete", {int(Qt::Key_Delete), +1}},
        {"Ctrl+V", {int(Qt::Key_V), +1}},
        {"Ctrl+X", {int(Qt::Key_X), +1}},
    };
    // This builds 2 targets × 4 keys × 3 ways of holding, 24 rows. Ctrl+Z must remove one undo
    // step, and the other keys must add one.
    for (bool palette : {false, true})
        for (const auto& k : keys)
            for (const auto& h : holds)
                QTest::addRow("%s held on the %s, %s", k.first, palette ? "palette" : "canvas", h.first)
                    << palette << k.second.first << h.second << k.second.second;
}

void TestFrmTool::heldKeyActsOnce()
{
    QFETCH(bool, onPalette);
    QFETCH(int, key);
    QFETCH(QString, events);
    QFETCH(int, depthChange);
    CanvasModel& model = m_canvas->canvas();
    // Four strokes give Ctrl+Z steps to take back and give Delete and Ctrl+X a drawing to act on.
    for (int i = 0; i < 4; ++i) {
        model.press(1, 0, 10 + 20 * i, 20, false);
        model.release(1, 0, 10 + 20 * i, 20, false);
    }
    QImage pasted(20, 20, QImage::Format_RGB32);
    pasted.fill(Qt::black);
    // A 20 by 20 black picture on the clipboard gives Ctrl+V something to paste.
    QGuiApplication::clipboard()->setImage(pasted);
    m_tool->colorField()->setFocus();
    QWidget* target = m_canvas;
    if (onPalette) {
        target = QApplication::focusWidget();
        if (!target || target->window() != m_tool)
            target = m_tool;
    }
    const Qt::KeyboardModifiers mods = key == Qt::Key_Delete ? Qt::NoModifier : Qt::ControlModifier;
    const int before = model.undoStack().size();
    for (const QString& e : events.split(QLatin1Char(' '))) {
        const bool press = e[0].toUpper() == QLatin1Char('P');
        // A lower-case letter sets the event's autorepeat flag. Only the "marked repeats" rows
        // have any.
        QKeyEvent ev(press ? QEvent::KeyPress : QEvent::KeyRelease, key, mods, QString(), e[0].isLower());
        ev.setTimestamp(e.mid(1).toULongLong());
        QApplication::sendEvent(target, &ev);
    }
    // However many presses arrive, the key must act once, changing the depth by exactly
    // depthChange.
    QCOMPARE(model.undoStack().size(), before + depthChange);
}

void TestFrmTool::settingsWrittenAtClose()
{
    QTest::mouseClick(m_tool->simCheck(0), Qt::LeftButton);
    QTest::mouseClick(m_tool->simCheck(3), Qt::LeftButton);
    QTest::mouseClick(m_tool->optTool(4), Qt::LeftButton);
    typeInto(m_tool->ValStroke(), QStringLiteral("9"));
    typeInto(m_tool->VarColor(), QStringLiteral("33"));
    QTest::mouseClick(m_tool->ckShade(), Qt::LeftButton);
    QTest::mouseClick(m_tool->CheckGrid(), Qt::LeftButton);
    m_state->setPenColors(Bgr::make(1, 2, 3), Bgr::make(4, 5, 6));
    m_tool->move(100, 120);
    stop();

    auto s = store();
    s->beginGroup(QStringLiteral("Setting"));
    QCOMPARE(s->value("Sym0").toString(), QStringLiteral("1"));
    // Switch 1 was never ticked and is stored as "0". Ticking a mirror turned rotation off, so
    // "Multi" is "0".
    QCOMPARE(s->value("Sym1").toString(), QStringLiteral("0"));
    QCOMPARE(s->value("Sym3").toString(), QStringLiteral("1"));
    QCOMPARE(s->value("Multi").toString(), QStringLiteral("0"));
    // The stored tool is the button index, 4, not the ellipse's tool code, 2.
    QCOMPARE(s->value("Tool").toString(), QStringLiteral("4"));
    QCOMPARE(s->value("PenSize").toString(), QStringLiteral("9"));
    QCOMPARE(s->value("VarColor").toString(), QStringLiteral("33"));
    QCOMPARE(s->value("ShadeMode").toString(), QStringLiteral("1"));
    QCOMPARE(s->value("Line").toString(), QStringLiteral("1"));
    // The sector count is stored as the box value, 45, although rotation is off.
    QCOMPARE(s->value("Sector").toString(), QStringLiteral("45"));
    QCOMPARE(s->value("LeftColor").toString(), QString::number(Bgr::make(1, 2, 3)));
    QCOMPARE(s->value("RightColor").toString(), QString::number(Bgr::make(4, 5, 6)));
    s->endGroup();
    DrawingSettings read;
    read.read(*s);
    // The palette moved to (100, 120) is stored at 15 units per pixel: 1500 and 1800.
    QCOMPARE(read.TBoxLeft.value_or(-1), 1500);
    QCOMPARE(read.TBoxTop.value_or(-1), 1800);
}

void TestFrmTool::settingsReadAtStart()
{
    QTest::mouseClick(m_tool->simCheck(1), Qt::LeftButton);
    typeInto(m_tool->ValStroke(), QStringLiteral("25"));
    typeInto(m_tool->ValSector(), QStringLiteral("8"));
    m_state->setPenColors(Bgr::make(9, 8, 7), Bgr::make(6, 5, 4));
    m_tool->move(140, 160);
    stop();
    start();
    QVERIFY(m_state->SymFlag[1]);
    QVERIFY(m_tool->simCheck(1)->isChecked());
    QVERIFY(!m_tool->Sh(1)->isHidden());
    QCOMPARE(m_tool->ValStroke()->value(), 25);
    QCOMPARE(m_state->strokeWidth, 25);
    // The sector box comes back as 8, but with a mirror on, rotation stays off and the count is 1.
    QCOMPARE(m_tool->ValSector()->value(), 8);
    QVERIFY(!m_state->MultiOn);
    QCOMPARE(m_state->SectorCount, 1);
    QCOMPARE(swatch(m_tool->ShapeLeft()), QColor(9, 8, 7));
    QCOMPARE(m_tool->colorField()->Color1, Bgr::make(9, 8, 7));
    QCOMPARE(m_tool->colorField()->Color2, Bgr::make(6, 5, 4));
    QCOMPARE(m_tool->pos(), QPoint(140, 160));
    // The pen is the tool again, because ticking the mirror had switched to it.
    QVERIFY(m_tool->optTool(0)->isChecked());
}

// The canvas window's place and size come back as they were written, start
// after start: nothing creeps or grows.
void TestFrmTool::windowPlaceKept()
{
    stop();
    // At 15 units per pixel, these values ask for a 400 by 300 window at (100, 80).
    storeSettings({"ParentState=0", "ParentLeft=1500", "ParentTop=1200", "ParentWidth=6000", "ParentHeight=4500"});
    // Five starts in a row would reveal any drift in place or size from one start to the next.
    for (int run = 0; run < 5; ++run) {
        start();
        QVERIFY(QTest::qWaitForWindowExposed(m_canvas));
        QTest::qWait(20);
        QCOMPARE(m_canvas->geometry(), QRect(100, 80, 400, 300));
        stop();
    }
    DrawingSettings read;
    read.read(*store());
    QCOMPARE(read.ParentState.value_or(-1), 0);
    QCOMPARE(read.ParentLeft.value_or(-1), 1500.f);
    QCOMPARE(read.ParentTop.value_or(-1), 1200.f);
    QCOMPARE(read.ParentWidth.value_or(-1), 6000.f);
    // After five runs, the store still holds the values first written.
    QCOMPARE(read.ParentHeight.value_or(-1), 4500.f);
}

// A stored place at the very top of the screen: the window's frame, title
// bar included, is brought onto the screen once the window shows, and that
// place is the one kept.
void TestFrmTool::titleBarStaysOnScreen()
{
    stop();
    storeSettings({"ParentState=0", "ParentLeft=0", "ParentTop=0", "ParentWidth=6000", "ParentHeight=4500"});
    start();
    QVERIFY(QTest::qWaitForWindowExposed(m_canvas));
    const QRect avail = m_canvas->screen()->availableGeometry();
    // QTRY_VERIFY waits, because the frame is moved onto the screen only after the window shows.
    QTRY_VERIFY(avail.contains(m_canvas->frameGeometry()));
    QCOMPARE(m_canvas->frameGeometry().topLeft(), avail.topLeft());
    const QRect placed = m_canvas->geometry();
    QCOMPARE(placed.size(), QSize(400, 300));
    stop();
    start();
    QVERIFY(QTest::qWaitForWindowExposed(m_canvas));
    QTest::qWait(20);
    // The corrected place is what gets stored, so the next start uses it unchanged.
    QCOMPARE(m_canvas->geometry(), placed);
}

void TestFrmTool::helpFileIsThere()
{
    const QString help = frmTool::helpFile();
    QCOMPARE(QFileInfo(help).fileName(), QStringLiteral("specchiole.html"));
    QVERIFY2(QFileInfo::exists(help), qPrintable(help));
    QFile f(help);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    QVERIFY(text.contains(QStringLiteral("lang=\"it\"")));
    for (const char* tool : {"Penna", "Gomma", "Secchio", "Rettangolo", "Elisse", "Ventaglio", "Mandala"})
        QVERIFY(text.contains(QString::fromLatin1(tool)));
    // Beyond its name and language, the page must mention every tool and contain no '@'.
    QVERIFY(!text.contains(QLatin1Char('@')));
}

// "Aiuto" opens the help page through the desktop; with no way to open it,
// the message says where the page lies.
class UrlCatcher : public QObject
{
    Q_OBJECT
public slots:
    // QDesktopServices calls this slot by the name "open" given to setUrlHandler, instead of
    // starting a viewer.
    void open(const QUrl& url) { urls << url; }

public:
    QList<QUrl> urls;
};

void TestFrmTool::helpOpensOrSaysWhere_data()
{
    QTest::addColumn<bool>("pagePresent");
    QTest::addColumn<bool>("viewer");
    QTest::newRow("opened") << true << true;
    QTest::newRow("no program to open it") << true << false;
    QTest::newRow("page missing") << false << true;
}

void TestFrmTool::helpOpensOrSaysWhere()
{
    QFETCH(bool, pagePresent);
    QFETCH(bool, viewer);
    // Only the offscreen platform is known to lack a handler for file pages, so the row without a
    // viewer runs only there.
    if (!viewer && QGuiApplication::platformName() != QLatin1String("offscreen"))
        QSKIP("this platform may have a program for web pages");
    const QByteArray folder = qgetenv("LURENA_PROGRAM_DIR");
    QTemporaryDir empty;
    // Pointing the program folder at an empty directory makes the help page missing.
    if (!pagePresent)
        qputenv("LURENA_PROGRAM_DIR", QFile::encodeName(empty.path()));
    UrlCatcher catcher;
    if (viewer)
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    QTest::mouseClick(m_tool->command(QStringLiteral("Command1")), Qt::LeftButton);
    // The handler is removed straight after the click, before any check can return from the test.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    // The path is taken while the folder override is still in place, so it names the page the
    // click looked for.
    const QString page = QDir::toNativeSeparators(frmTool::helpFile());
    qputenv("LURENA_PROGRAM_DIR", folder);
    if (pagePresent && viewer) {
        QCOMPARE(catcher.urls.size(), 1);
        QCOMPARE(catcher.urls[0].toLocalFile(), frmTool::helpFile());
        QVERIFY(m_messages.isEmpty());
        return;
    }
    QCOMPARE(m_messages.size(), 1);
    QVERIFY2(m_messages[0].startsWith(QStringLiteral("Specchiole|")), qPrintable(m_messages[0]));
    QVERIFY2(m_messages[0].contains(page), qPrintable(m_messages[0]));
    // The text tells the two failures apart: the page exists but could not be opened, or the page
    // was not found.
    QVERIFY(m_messages[0].contains(pagePresent ? QStringLiteral("Non riesco ad aprire la guida")
                                               : QStringLiteral("Non trovo la guida")));
    QVERIFY(catcher.urls.isEmpty());
}

// Damaged settings: every size and place is clamped before anything is
// built, the canvas window can be seen and used, and the palette closes the
// program.
void TestFrmTool::damagedSettings_data()
{
    QTest::addColumn<QStringList>("keys"); // "key=value"
    QTest::newRow("huge canvas") << QStringList{"wPaint=20000", "hPaint=20000"};
    QTest::newRow("huger canvas") << QStringList{"wPaint=100000", "hPaint=1e30", "Lock=0"};
    // These values include an almost-zero float, a negative size and overflowing values, none of
    // which may build an unusable canvas.
    QTest::newRow("canvas of nothing") << QStringList{"wPaint=1e-45", "hPaint=-1e9", "Lock=0"};
    QTest::newRow("window width 1") << QStringList{"ParentState=0", "ParentWidth=1"};
    QTest::newRow("window width 1e-45") << QStringList{"ParentState=0", "ParentWidth=1e-45", "ParentHeight=1e-45"};
    QTest::newRow("window height 1e30") << QStringList{"ParentState=0", "ParentHeight=1e30"};
    QTest::newRow("window width -1e9") << QStringList{"ParentState=0", "ParentWidth=-1e9"};
    QTest::newRow("window width 2147483647") << QStringList{"ParentState=0", "ParentWidth=2147483647"};
    QTest::newRow("window far away") << QStringList{"ParentState=0", "ParentLeft=-1e9", "ParentTop=1e30"};
    QTest::newRow("window below the screen") << QStringList{"ParentState=0", "ParentLeft=30000", "ParentTop=30000"};
    QTest::newRow("pen size 1e30") << QStringList{"PenSize=1e30", "VarColor=-1e30", "Sector=1e10"};
}

void TestFrmTool::damagedSettings()
{
    QFETCH(QStringList, keys);
    stop();
    storeSettings(keys);
    start();
    // Pending events run first, so the geometry the window will actually take is in place before
    // it is checked.
    QCoreApplication::processEvents();
    const QRect avail = m_canvas->screen()->availableGeometry();
    const QRect g = m_canvas->frameGeometry();
    QVERIFY2(avail.contains(g), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height())));
    QVERIFY(g.width() >= m_canvas->minimumWidth() && g.height() >= m_canvas->minimumHeight());
    QVERIFY(m_canvas->minimumWidth() >= 100 && m_canvas->minimumHeight() >= 100);
    // The canvas within the size bars, nothing built beyond the screen.
    QVERIFY(m_state->CanvasW >= 1 && m_state->CanvasW <= m_canvas->hScroll()->maximum());
    QVERIFY(m_state->CanvasH >= 1 && m_state->CanvasH <= m_canvas->vScroll()->maximum());
    QCOMPARE(m_canvas->canvas().image().size(), QSize(int(m_state->CanvasW), int(m_state->CanvasH)));
    for (const QWidget* w : m_canvas->findChildren<QWidget*>())
        QVERIFY2(w->width() <= avail.width() && w->height() <= avail.height(), qPrintable(w->objectName()));
    // Nor does an explicit size beyond the bars build a larger canvas.
    m_canvas->PaintSize(20000, 1e30f);
    QCOMPARE(m_canvas->canvas().image().size(),
             QSize(m_canvas->hScroll()->maximum(), m_canvas->vScroll()->maximum()));
    // Unreadable numbers leave their items as they were.
    QVERIFY(m_tool->ValStroke()->value() >= 1 && m_tool->ValStroke()->value() <= 200);
    QVERIFY(m_state->strokeWidth >= 1 && m_state->strokeWidth <= 200);

    // Alt+F4 on the palette closes the program, settings written.
    m_tool->windowHandle()->close();
    QTRY_VERIFY(m_canvas->isHidden());
    QVERIFY(m_tool->isHidden());
    auto s = store();
    s->beginGroup(QStringLiteral("Setting"));
    QVERIFY(s->contains(QStringLiteral("TBoxLeft")));
    // The stored width is read with the current locale's number format and must lie within the
    // available screen width.
    const double w = QLocale().toDouble(s->value(QStringLiteral("wPaint")).toString());
    QVERIFY(w >= 1 && w <= avail.width());
}

QTEST_MAIN(TestFrmTool)
#include "tst_frmTool.moc"
