// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmTool.h"

#include "BasGradate.h"
#include "CanvasWidget.h"
#include "DrawingSettings.h"
#include "DrawingState.h"
#include "FileCommands.h"
#include "InsetRegion.h"
#include "PaletteIcons.h"
#include "ProgramFolder.h"
#include "ToolPalette.h"
#include "Tras.h"
#include "clsDialog.h"
#include "colors.h"
#include "ctlPalette.h"
#include "ucUpDownBox.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSettings>
#include <QToolButton>
#include <QUrl>
#include <QWindow>

#include <cmath>

namespace {

// Positions in build() are given in twips and turned into pixels at 15 twips each.
constexpr int TwipsPerPixel = 15;

int px(int twips)
{
    // Rounded to the nearest pixel; for example, px(400) is 26.67, which rounds to 27.
    return int(std::lround(double(twips) / TwipsPerPixel));
}

QRect tw(int x, int y, int w, int h)
{
    // For example, tw(135, 165, 400, 400) gives the rectangle (9, 11, 27, 27).
    return QRect(px(x), px(y), px(w), px(h));
}

// Colours of the palette's own drawing.
const QColor CaptionFrom(10, 36, 106);
const QColor CaptionTo(166, 202, 240);
const QColor PanelFill(250, 250, 244);
const QColor PanelShadow(128, 128, 140);
// Fill of the small squares behind the symmetry switches that show a switch is on.
const QColor SwitchOn(46, 170, 70);

// Heights used by toggleFold. The folded height keeps only the caption, which ends at y 26.
constexpr int FoldedHeight = 26;
constexpr int UnfoldedHeight = 324;

void paintSwatch(QLabel* swatch, BgrColor c)
{
    QPalette pal = swatch->palette();
    // The Window role is what a label with an auto-filled background shows; repaint draws the new
    // colour at once.
    pal.setColor(QPalette::Window, Bgr::toQColor(c));
    swatch->setPalette(pal);
    swatch->repaint();
}

} // namespace

QWidget* createToolPalette(colors* canvas)
{
    return new frmTool(canvas);
}

// As a tool window whose parent is the canvas window, the palette stays with the canvas. m_state
// is the canvas's own drawing state, which both windows share.
frmTool::frmTool(colors* canvasWindow)
    : QWidget(canvasWindow, Qt::Tool | Qt::FramelessWindowHint)
    , m_canvas(canvasWindow)
    , m_state(canvasWindow->state())
{
    setObjectName(QStringLiteral("frmTool"));
    setWindowTitle(QStringLiteral("Strumenti"));
    // Closing only hides the palette; the widget is not deleted.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setMouseTracking(true);
    // 204 by 325 pixels.
    resize(px(3060), px(4875));
    build();

    // The controls write into the state, and these two connections copy every change back onto the
    // controls.
    connect(&m_state, &DrawingState::changed, this, &frmTool::showState);
    connect(&m_state, &DrawingState::colorsChanged, this, &frmTool::showColors);
    connect(m_canvas, &colors::undoAvailable, m_cmdUndo, &QWidget::setEnabled);
    // While the pointer is over the canvas, MeGotFocus may make the palette half transparent.
    connect(m_canvas, &colors::pointerOverCanvas, this, &frmTool::MeGotFocus);
    connect(m_canvas, &colors::backColorChanged, this,
            [this](BgrColor c) { paintSwatch(m_shapeBack, c); });
    // The controls and swatches show the state before the palette is first shown.
    showState();
    showColors();
    paintSwatch(m_shapeBack, m_canvas->backColor());
}

// ---- building ---------------------------------------------------------------

void frmTool::build()
{
    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPixelSize(10);
    setFont(small);
    // Buttons: a soft face; the chosen tool and the switches that are on stand
    // out in yellow.  (The outer pixel of each button is clipped away.)
    setStyleSheet(QStringLiteral(
        "QWidget { font-family: 'DejaVu Sans'; font-size: 10px; }"
        "QToolButton { border: 1px solid #8c8c9c; border-radius: 3px;"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #dcdce4); }"
        "QToolButton:hover { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
        " stop:0 #ffffff, stop:1 #cfe0f7); }"
        "QToolButton:pressed { background: #c4d4ee; }"
        "QToolButton:checked { border: 2px solid #e08a00; background: #ffe27a; }"
        "QToolButton:disabled { background: #eeeeef; }"));

    // Buttons never take keyboard focus, so a click leaves keys going to the focus widget that
    // eventFilter checks.
    auto button = [this](QWidget* parent, const char* name, PaletteIcons::Kind icon, QRect at,
                         const QString& tip, bool checkable) {
        auto* b = new QToolButton(parent);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(at);
        b->setIcon(PaletteIcons::icon(icon, 20));
        b->setIconSize(QSize(20, 20));
        b->setCheckable(checkable);
        b->setFocusPolicy(Qt::NoFocus);
        if (!tip.isEmpty())
            b->setToolTip(tip);
        return b;
    };

    m_frame1 = new QFrame(this);
    m_frame1->setObjectName(QStringLiteral("Frame1"));
    // The frame starts at y 26 (px(390)), right under the caption.
    m_frame1->setGeometry(tw(75, 390, 2925, 4410));
    m_frame1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    m_frame1->setMouseTracking(true);
    QWidget* f1 = m_frame1;

    // Panel behind the tool buttons: a shadow and a light rectangle on it.
    auto* sb = new QLabel(f1);
    sb->setObjectName(QStringLiteral("Sb0"));
    // This label is created before the panel and shifted 2 pixels down and right, so it shows as a
    // shadow under the panel.
    sb->setGeometry(tw(60, 615, 1440, 1410).translated(2, 2));
    sb->setAutoFillBackground(true);
    QPalette shadow = sb->palette();
    shadow.setColor(QPalette::Window, PanelShadow);
    sb->setPalette(shadow);
    auto* ss = new QLabel(f1);
    ss->setObjectName(QStringLiteral("SS"));
    ss->setGeometry(tw(90, 630, 1440, 1410));
    ss->setAutoFillBackground(true);
    ss->setFrameStyle(QFrame::Box | QFrame::Plain);
    QPalette panel = ss->palette();
    panel.setColor(QPalette::Window, PanelFill);
    panel.setColor(QPalette::WindowText, PanelShadow);
    ss->setPalette(panel);

    m_cmdNew = button(f1, "CmdNew", PaletteIcons::New, tw(135, 165, 400, 400),
                      QStringLiteral("Nuovo"), false);
    m_cmdSave = button(f1, "cmdSave", PaletteIcons::Save, tw(585, 165, 400, 400),
                       QStringLiteral("Salva"), false);
    m_cmdClear = button(f1, "CmdClear", PaletteIcons::Clear, tw(1035, 165, 400, 400),
                        QStringLiteral("Cancella disegno"), false);

    m_palette = new ctlPalette(f1);
    m_palette->setObjectName(QStringLiteral("ctlPalette"));
    m_palette->setGeometry(tw(1560, 165, 1275, 1620));
    m_palette->setBorderStyle(0);
    // Type 1 puts the ramp of the last picked colour under the field.
    m_palette->setPalType(1);

    auto* label = new QLabel(QStringLiteral("Tratto"), f1);
    label->setObjectName(QStringLiteral("Label1_1"));
    label->setGeometry(tw(150, 750, 435, 240));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    m_valStroke = new ucUpDownBox(f1);
    m_valStroke->setObjectName(QStringLiteral("ValStroke"));
    m_valStroke->setGeometry(tw(660, 705, 795, 315));
    m_valStroke->setMin(1);
    m_valStroke->setMax(200);
    m_valStroke->setToolTipText(QStringLiteral("Spessore bordo"));

    // An entry's index is its id in the button group and the value given to selectToolButton; the
    // table's order is not the order on screen.
    static const struct {
        const char* tip;
        PaletteIcons::Kind icon;
        int x, y;
    } tools[7] = {
        {"Penna", PaletteIcons::Pen, 135, 1095},         {"Gomma", PaletteIcons::Eraser, 135, 1530},
        {"Secchio", PaletteIcons::Bucket, 585, 2100},    {"Rettangolo", PaletteIcons::Rectangle, 585, 1080},
        {"Elisse", PaletteIcons::Ellipse, 1035, 1065},   {"Ventaglio", PaletteIcons::Fan, 585, 1530},
        {"Mandala", PaletteIcons::Mandala, 1035, 1530},
    };
    m_tools = new QButtonGroup(this);
    m_tools->setExclusive(true);
    for (int i = 0; i < 7; ++i) {
        m_optTool[i] = button(f1, "optTool", tools[i].icon, tw(tools[i].x, tools[i].y, 400, 400),
                              QString::fromUtf8(tools[i].tip), true);
        // Each button is renamed with its index, so command() can find it as optTool0 to optTool6.
        m_optTool[i]->setObjectName(QStringLiteral("optTool%1").arg(i));
        m_tools->addButton(m_optTool[i], i);
    }
    m_optTool[0]->setChecked(true);
    // After a click, the state's changed signal runs showState, which checks the state's tool
    // again.
    connect(m_tools, &QButtonGroup::idClicked, this, [this](int i) { m_state.selectToolButton(i); });

    // The background swatch is created first, so the left and right swatches sit above it inside
    // its area.
    m_shapeBack = new QLabel(f1);
    m_shapeBack->setObjectName(QStringLiteral("ShapeBack"));
    m_shapeBack->setGeometry(tw(1560, 1845, 1260, 315));
    m_shapeBack->setAutoFillBackground(true);
    m_shapeBack->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_shapeBack->setToolTip(QStringLiteral("Colore di sfondo..."));
    m_shapeLeft = new QLabel(f1);
    m_shapeLeft->setObjectName(QStringLiteral("ShapeLeft"));
    m_shapeLeft->setGeometry(tw(1635, 1890, 360, 225));
    m_shapeLeft->setToolTip(QStringLiteral("Colore sinistro..."));
    m_shapeRight = new QLabel(f1);
    m_shapeRight->setObjectName(QStringLiteral("ShapeRight"));
    m_shapeRight->setGeometry(tw(2055, 1890, 360, 225));
    m_shapeRight->setToolTip(QStringLiteral("Colore destro..."));
    for (QLabel* s : {m_shapeLeft, m_shapeRight}) {
        s->setAutoFillBackground(true);
        s->setFrameStyle(QFrame::Box | QFrame::Plain);
    }
    for (QLabel* s : {m_shapeBack, m_shapeLeft, m_shapeRight})
        s->installEventFilter(this);

    m_cmdUndo = button(f1, "CmdUndo", PaletteIcons::Undo, tw(135, 2100, 400, 400),
                       QStringLiteral("Annulla"), false);
    // Undo stays disabled until the canvas reports undoAvailable.
    m_cmdUndo->setEnabled(false);
    m_cmdPrint = button(f1, "cmdPrint", PaletteIcons::Print, tw(1125, 2100, 400, 400),
                        QStringLiteral("Stampa"), false);

    auto* label0 = new QLabel(QStringLiteral("Varianza colore"), f1);
    label0->setObjectName(QStringLiteral("Label0"));
    label0->move(px(1680), px(2280));
    label0->adjustSize();

    m_checkGrid = button(f1, "CheckGrid", PaletteIcons::Guides, tw(135, 2565, 405, 405),
                         QStringLiteral("Guide"), true);
    m_cmdImage = button(f1, "cmdImage", PaletteIcons::Image, tw(585, 2565, 405, 405),
                        QStringLiteral("Immagine..."), false);
    m_command1 = button(f1, "Command1", PaletteIcons::Help, tw(1125, 2580, 400, 400),
                        QStringLiteral("Aiuto"), false);

    m_varColor = new ucUpDownBox(f1);
    m_varColor->setObjectName(QStringLiteral("VarColor"));
    m_varColor->setGeometry(tw(1680, 2565, 705, 315));
    m_varColor->setMin(0);
    m_varColor->setMax(255);
    m_varColor->setToolTipText(QStringLiteral("Sfumatura"));
    m_ckShade = button(f1, "ckShade", PaletteIcons::Shade, tw(2400, 2550, 405, 405),
                       QStringLiteral("Tipo variazione"), true);

    // The symmetry group.
    m_frame3 = new QGroupBox(QStringLiteral("Specchiole"), f1);
    m_frame3->setObjectName(QStringLiteral("Frame3"));
    m_frame3->setGeometry(tw(120, 3060, 2685, 1245));
    m_frame3->setAutoFillBackground(true);
    QPalette light = m_frame3->palette();
    light.setColor(QPalette::Window, QColor(236, 240, 248));
    m_frame3->setPalette(light);
    QWidget* f3 = m_frame3;

    // Each green square sits near its switch and is created before it, so the switch draws on top.
    // The fifth square belongs to the rotation switch.
    static const int shAt[5][2] = {{135, 255}, {615, 255}, {1095, 240}, {1575, 240}, {2070, 240}};
    for (int i = 0; i < 5; ++i) {
        m_sh[i] = new QLabel(f3);
        m_sh[i]->setObjectName(QStringLiteral("Sh%1").arg(i));
        m_sh[i]->setGeometry(tw(shAt[i][0], shAt[i][1], 465, 465));
        m_sh[i]->setAutoFillBackground(true);
        QPalette green = m_sh[i]->palette();
        green.setColor(QPalette::Window, SwitchOn);
        m_sh[i]->setPalette(green);
        m_sh[i]->hide();
    }
    static const struct {
        PaletteIcons::Kind icon;
        int x, y;
        const char* tip;
    } mirrors[4] = {
        {PaletteIcons::MirrorHorizontal, 150, 270, "Specchio orizzontale"},
        {PaletteIcons::MirrorVertical, 630, 270, "Specchio verticale"},
        {PaletteIcons::MirrorDiagonalUp, 1110, 255, "Specchio obliquo /"},
        {PaletteIcons::MirrorDiagonalDown, 1590, 255, "Specchio obliquo \\"},
    };
    // Mirror index i matches SymFlag[i] in showState.
    for (int i = 0; i < 4; ++i) {
        m_simCheck[i] = button(f3, "simCheck", mirrors[i].icon, tw(mirrors[i].x, mirrors[i].y, 420, 420),
                               QString::fromUtf8(mirrors[i].tip), true);
        m_simCheck[i]->setObjectName(QStringLiteral("simCheck%1").arg(i));
        connect(m_simCheck[i], &QToolButton::clicked, this,
                [this, i](bool on) { m_state.setMirror(i, on); });
    }
    m_simMulti = button(f3, "simMulti", PaletteIcons::Rotation, tw(2085, 255, 420, 420),
                        QStringLiteral("Multipli"), true);
    connect(m_simMulti, &QToolButton::clicked, this, [this](bool on) { m_state.setRotation(on); });

    m_label1 = new QLabel(QStringLiteral("Numero settori"), f3);
    m_label1->setObjectName(QStringLiteral("Label1"));
    // The label is widened by 10 pixels on each side and 2 above and below.
    m_label1->setGeometry(tw(495, 885, 1140, 195).adjusted(-10, -2, 10, 2));
    m_label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The sector label and box stay disabled until the state enables sectors (see showState).
    m_label1->setEnabled(false);
    m_valSector = new ucUpDownBox(f3);
    m_valSector->setObjectName(QStringLiteral("ValSector"));
    m_valSector->setGeometry(tw(1875, 810, 645, 315));
    m_valSector->setMin(1);
    m_valSector->setMax(360);
    m_valSector->setToolTipText(QStringLiteral("Numero settori"));
    m_valSector->setEnabled(false);

    // Fold and unfold, stacked at the top right of the caption.
    for (int i = 0; i < 2; ++i) {
        // The two images lie in the same place: the fold image shows while the palette is
        // unfolded, and the unfold image while it is folded.
        m_imgX[i] = new QLabel(this);
        m_imgX[i]->setObjectName(QStringLiteral("ImgX%1").arg(i));
        m_imgX[i]->setGeometry(tw(2700, 90, 240, 240));
        m_imgX[i]->setPixmap(PaletteIcons::pixmap(i == 0 ? PaletteIcons::Fold : PaletteIcons::Unfold,
                                                  px(240), devicePixelRatioF()));
        m_imgX[i]->installEventFilter(this);
    }
    m_imgX[1]->hide();

    // Commands.
    connect(m_cmdNew, &QToolButton::clicked, m_canvas, [this] { m_canvas->ClearBox(true); });
    // The canvas is the context, so these connections end if the canvas is destroyed.
    connect(m_cmdSave, &QToolButton::clicked, m_canvas, [this] { m_canvas->SaveBox(); });
    connect(m_cmdClear, &QToolButton::clicked, m_canvas, [this] { m_canvas->ClearBox(false); });
    connect(m_cmdUndo, &QToolButton::clicked, m_canvas, [this] { m_canvas->UndoBox(); });
    connect(m_cmdPrint, &QToolButton::clicked, m_canvas, [this] { m_canvas->Stampa(); });
    connect(m_cmdImage, &QToolButton::clicked, m_canvas, [this] { m_canvas->LoadBox(); });
    connect(m_command1, &QToolButton::clicked, this, &frmTool::help);
    connect(m_checkGrid, &QToolButton::clicked, this, [this](bool on) { m_state.setGuides(on); });
    connect(m_ckShade, &QToolButton::clicked, this, [this](bool on) { m_canvas->setSfumato(on); });
    // While showState copies the state into the boxes, m_syncing keeps their Change signal from
    // being written back into the state.
    connect(m_valStroke, &ucUpDownBox::Change, this, [this](int v) {
        if (!m_syncing)
            m_state.setStrokeWidth(v);
    });
    connect(m_varColor, &ucUpDownBox::Change, this, [this](int v) {
        if (!m_syncing)
            m_state.setVariance(v);
    });
    connect(m_valSector, &ucUpDownBox::Change, this, [this](int v) {
        if (!m_syncing)
            m_state.setSectorValue(v);
    });
    connect(m_palette, &ctlPalette::ChangeColor, this,
            [this](BgrColor c1, BgrColor c2, int, int) { m_state.setPenColors(c1, c2); });

    // Keys released anywhere on the palette go to the program's commands.
    installEventFilter(this);
    // The search is recursive, so the ctlPalette's inner widgets are filtered too. Only widgets
    // that exist at this point are covered.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

void frmTool::decorate()
{
    // This runs once, on the first show.
    const QCursor cursor = PaletteIcons::paletteCursor();
    QList<QWidget*> idx = {m_cmdNew, m_cmdSave, m_cmdClear, m_cmdUndo, m_cmdPrint, m_checkGrid,
                           m_cmdImage, m_command1, m_ckShade, m_shapeBack, m_shapeLeft, m_shapeRight};
    for (QToolButton* b : m_optTool)
        idx << b;
    for (QWidget* w : idx)
        w->setCursor(cursor);
    QList<QWidget*> inset = {m_cmdNew, m_cmdSave, m_cmdClear, m_cmdUndo, m_cmdPrint, m_checkGrid,
                             m_cmdImage, m_command1, m_ckShade, m_valStroke, m_varColor,
                             m_valSector, m_simMulti};
    for (QToolButton* b : m_optTool)
        inset << b;
    for (QToolButton* b : m_simCheck)
        inset << b;
    for (QWidget* w : inset)
        SetInsetRegion(w, 1);
}

// ---- showing the state --------------------------------------------------------

void frmTool::showState()
{
    m_syncing = true;
    const int tool = m_state.toolButton;
    if (tool >= 0 && tool < 7) {
        m_optTool[tool]->setChecked(true);
    } else if (m_tools->checkedButton()) {
        m_tools->setExclusive(false);
        m_tools->checkedButton()->setChecked(false);
        m_tools->setExclusive(true);
    }
    for (int i = 0; i < 4; ++i) {
        m_simCheck[i]->setChecked(m_state.SymFlag[i]);
        m_sh[i]->setVisible(m_state.SymFlag[i]);
    }
    // The switch follows simMulti, but its green square follows MultiOn.
    m_simMulti->setChecked(m_state.simMulti);
    m_sh[4]->setVisible(m_state.MultiOn);
    // Values are set only when they differ, so unchanged boxes are not touched.
    if (m_valSector->value() != m_state.sectorBox)
        m_valSector->setValue(m_state.sectorBox);
    m_valSector->setEnabled(m_state.sectorBoxEnabled);
    m_label1->setEnabled(m_state.sectorBoxEnabled);
    if (m_valStroke->value() != m_state.strokeWidth)
        m_valStroke->setValue(m_state.strokeWidth);
    if (m_varColor->value() != m_state.variance)
        m_varColor->setValue(m_state.variance);
    m_ckShade->setChecked(m_state.Sfumato);
    m_checkGrid->setChecked(m_state.guides);
    m_syncing = false;
}

void frmTool::showColors()
{
    paintSwatch(m_shapeLeft, m_state.LeftPenColor);
    paintSwatch(m_shapeRight, m_state.RightPenColor);
}

// ---- load and unload ------------------------------------------------------------

void frmTool::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (m_loaded)
        return;
    m_loaded = true;
    decorate();
    // Settings are loaded before the colours are handed to the palette, and ColorSet sends no
    // ChangeColor back.
    SettingLoad();
    m_palette->ColorSet(m_state.LeftPenColor, m_state.RightPenColor);
    // Only now can MeGotFocus make the palette transparent.
    m_opaque = true;
    // The caption rectangle is fixed once, from the width at first show. For a width of 204 it
    // runs from (3,2) to (201,26).
    m_captionRect = QRect(QPoint(3, 2), QPoint(width() - 3, 26));
}

void frmTool::closeEvent(QCloseEvent* e)
{
    // The palette closes with the program.  Closed on its own (Alt+F4 on the
    // palette), it closes the program, as the canvas window would, rather
    // than leave the child without its tools; this works even when the
    // canvas window cannot be seen or reached.
    if (!m_canvas->isClosing() && m_canvas->isVisible()) {
        // The close is refused here, and the canvas window's close is queued to run after this
        // event ends.
        e->ignore();
        QMetaObject::invokeMethod(m_canvas, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    // Settings are saved only once, and only if they were loaded.
    if (m_loaded && !m_saved) {
        m_saved = true;
        SettingSave();
    }
    QWidget::closeEvent(e);
}

void frmTool::SettingLoad()
{
    const std::unique_ptr<QSettings> store = DrawingSettings::openStore();
    DrawingSettings s;
    s.read(*store);
    m_canvas->applySettings(s);
    showState();
    showColors();

    // The palette's place: by default at the screen's right edge, 50 pixels
    // from the top.
    const QScreen* scr = m_canvas->screen() ? m_canvas->screen() : screen();
    // Without a screen, a 1024x768 desktop is assumed.
    const QRect desk = scr ? scr->geometry() : QRect(0, 0, 1024, 768);
    // The stored place is in twips, as SettingSave writes it, so 3000 gives 200 pixels. By
    // default, on a 1024-wide desktop with the palette 204 wide, left is 820.
    const int left = s.TBoxLeft ? px(*s.TBoxLeft) : desk.right() + 1 - width();
    const int top = s.TBoxTop ? px(*s.TBoxTop) : 50;
    move(left, top);
    // A stored place that now falls off the screen is pulled back onto it.
    pullOntoScreen();
}

void frmTool::SettingSave()
{
    DrawingSettings s;
    m_canvas->fillSettings(s);
    // Stored in twips; px() reverses this on load.
    s.TBoxLeft = x() * TwipsPerPixel;
    s.TBoxTop = y() * TwipsPerPixel;
    const std::unique_ptr<QSettings> store = DrawingSettings::openStore();
    s.write(*store, m_canvas->innerHeight(), m_canvas->isMinimized());
    // sync writes the store out at once.
    store->sync();
}

// ---- colours and transparency ------------------------------------------------------

BgrColor frmTool::GetWinColor(BgrColor Color)
{
    clsDialog& dialog = clsDialog::shared();
    dialog.setHwndOwner(this);
    // The dialog starts at the current colour.
    dialog.Color = Bgr::toQColor(Color);
    dialog.ShowColor();
    return Bgr::fromQColor(dialog.Color);
}

void frmTool::pickColor(QLabel* swatch)
{
    if (swatch == m_shapeLeft) {
        const BgrColor c = GetWinColor(m_state.LeftPenColor);
        // The state is changed only if the colour really changed.
        if (c != m_state.LeftPenColor)
            m_state.setLeftPenColor(c);
    } else if (swatch == m_shapeRight) {
        const BgrColor c = GetWinColor(m_state.RightPenColor);
        if (c != m_state.RightPenColor)
            m_state.setRightPenColor(c);
    } else if (swatch == m_shapeBack) {
        // The same colour again (the dialog cancelled) leaves the canvas alone.
        const BgrColor c = GetWinColor(m_canvas->backColor());
        if (c != m_canvas->backColor())
            m_canvas->setBackColor(c);
        // The swatch is repainted in every case.
        paintSwatch(m_shapeBack, m_canvas->backColor());
    }
}

void frmTool::MeGotFocus()
{
    // The palette turns half transparent (128 of 255) only when its frame overlaps the canvas's
    // painting box. Either way it is marked not opaque, so MeSetFocus will restore it later.
    if (m_opaque && Tras::IsLayeredOS() && m_canvas->paintBox()) {
        const QWidget* box = m_canvas->paintBox();
        const QRect canvasRect(box->mapToGlobal(QPoint(0, 0)), box->size());
        if (frameGeometry().intersects(canvasRect))
            Tras::SetAlpha(this, 0, 128);
    }
    m_opaque = false;
}

void frmTool::MeSetFocus()
{
    // Opacity is restored only after MeGotFocus has cleared m_opaque, so repeated moves do
    // nothing.
    if (!m_opaque) {
        if (Tras::IsLayeredOS())
            Tras::SetAlpha(this, 0, 255);
        m_opaque = true;
    }
}

// ---- caption, drag and fold ------------------------------------------------------

void frmTool::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect all = rect();
    // Raised 3D edge along the window's border.
    p.setPen(palette().color(QPalette::Light));
    // A two-pixel raised edge is drawn: light colours along the top and left, dark ones along the
    // bottom and right.
    p.drawLine(all.topLeft(), all.topRight());
    p.drawLine(all.topLeft(), all.bottomLeft());
    p.setPen(palette().color(QPalette::Shadow));
    p.drawLine(all.bottomLeft(), all.bottomRight());
    p.drawLine(all.topRight(), all.bottomRight());
    p.setPen(palette().color(QPalette::Midlight));
    p.drawLine(1, 1, all.right() - 1, 1);
    p.drawLine(1, 1, 1, all.bottom() - 1);
    p.setPen(palette().color(QPalette::Dark));
    p.drawLine(1, all.bottom() - 1, all.right() - 1, all.bottom() - 1);
    p.drawLine(all.right() - 1, 1, all.right() - 1, all.bottom() - 1);

    // The caption: an active gradient bar with the icon and the title.
    const QRect cap = m_captionRect.isValid() ? m_captionRect
                                              : QRect(QPoint(3, 2), QPoint(width() - 3, 26));
    // The bar is one pixel narrower than the caption and trimmed 1 pixel at the top and 2 at the
    // bottom.
    const QRect bar(cap.left(), cap.top() + 1, cap.width() - 1, cap.height() - 3);
    BasGradate::GradientRect(p, bar, CaptionFrom, CaptionTo, 0);
    p.setRenderHint(QPainter::Antialiasing);
    p.drawPixmap(bar.left() + 3, bar.top() + (bar.height() - 16) / 2,
                 PaletteIcons::pixmap(PaletteIcons::Caption, 16, devicePixelRatioF()));
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(12);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    // The title starts after the 16-pixel icon and leaves 24 pixels on the right for the fold
    // images.
    p.drawText(bar.adjusted(23, 0, -24, 0), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Strumenti"));
}

void frmTool::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // The whole window is repainted, since the edge follows the window's size.
    update();
}

void frmTool::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        const QPoint at = e->position().toPoint();
        const QRect cap = m_captionRect.adjusted(0, 0, 1, 1); // edges included
        if (cap.contains(at)) {
            // The window system's own move is tried first. If it is not available, the palette
            // drags itself, grabbing the mouse so that moves keep coming outside the window.
            if (!(windowHandle() && windowHandle()->startSystemMove())) {
                m_dragging = true;
                // The offset keeps the window's position relative to the cursor fixed during the
                // drag.
                m_dragOffset = e->globalPosition().toPoint() - pos();
                grabMouse();
            }
        }
        // Any left press pulls the palette back onto the screen.
        pullOntoScreen();
    }
    QWidget::mousePressEvent(e);
}

void frmTool::mouseMoveEvent(QMouseEvent* e)
{
    if (m_dragging) {
        move(e->globalPosition().toPoint() - m_dragOffset);
        return;
    }
    // Moving over the palette makes it opaque again and gives the colour control focus.
    MeSetFocus();
    if (m_palette)
        m_palette->setFocus();
    QWidget::mouseMoveEvent(e);
}

void frmTool::mouseReleaseEvent(QMouseEvent* e)
{
    if (m_dragging && e->button() == Qt::LeftButton) {
        m_dragging = false;
        releaseMouse();
        pullOntoScreen();
    }
    QWidget::mouseReleaseEvent(e);
}

void frmTool::mouseDoubleClickEvent(QMouseEvent* e)
{
    // A double-click on the caption ends any drag and folds or unfolds the palette.
    if (m_captionRect.adjusted(0, 0, 1, 1).contains(e->position().toPoint())) {
        m_dragging = false;
        releaseMouse();
        toggleFold();
        return;
    }
    QWidget::mouseDoubleClickEvent(e);
}

void frmTool::toggleFold()
{
    // The image clicked goes to the back and the other one shows.
    m_folded = !m_folded;
    m_imgX[0]->setVisible(!m_folded);
    m_imgX[1]->setVisible(m_folded);
    // Only the height changes; the width stays the same.
    resize(width(), m_folded ? FoldedHeight : UnfoldedHeight);
}

void frmTool::pullOntoScreen()
{
    const QScreen* scr = screen();
    if (!scr)
        return;
    const QRect desk = scr->geometry();
    // Right and bottom are checked after left and top, so a window larger than the screen ends up
    // aligned to the right and bottom. For example, with a desktop 1024 wide and a frame 204 wide
    // reaching x 1100, x becomes 820.
    QRect g = frameGeometry();
    QPoint to = pos();
    if (g.left() < desk.left())
        to.setX(desk.left());
    if (g.top() < desk.top())
        to.setY(desk.top());
    if (g.bottom() > desk.bottom())
        to.setY(desk.bottom() + 1 - g.height());
    if (g.right() > desk.right())
        to.setX(desk.right() + 1 - g.width());
    if (to != pos())
        move(to);
}

// ---- help ---------------------------------------------------------------------

QString frmTool::helpFile()
{
    return ProgramFolder::file(QStringLiteral("specchiole.html"));
}

void frmTool::help()
{
    // The desktop opens the page; when it has no way to (no file, no
    // program for web pages), the child or the teacher learns where the page
    // lies so that they can open it themselves.
    const QString file = helpFile();
    const bool there = QFileInfo(file).isFile();
    // The desktop is asked to open the page only when the file exists.
    if (there && QDesktopServices::openUrl(QUrl::fromLocalFile(file)))
        return;
    const QString where = QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
    const QString text =
        there ? QStringLiteral("Non riesco ad aprire la guida di Specchiole.\n"
                               "La guida è la pagina:\n%1\n"
                               "Aprila con il programma per navigare in Internet.")
                    .arg(where)
              : QStringLiteral("Non trovo la guida di Specchiole.\n"
                               "Dovrebbe essere la pagina:\n%1")
                    .arg(where);
    FileCommands::report(this, QStringLiteral("Specchiole"), text, QMessageBox::Warning);
}

QToolButton* frmTool::command(const QString& name) const
{
    // The lookup is by object name, for example CmdUndo or optTool3, and gives null when no button
    // has that name.
    return findChild<QToolButton*>(name);
}

// ---- events of the controls ------------------------------------------------------

bool frmTool::eventFilter(QObject* watched, QEvent* e)
{
    switch (e->type()) {
    case QEvent::MouseButtonPress: {
        auto* me = static_cast<QMouseEvent*>(e);
        // Only left presses open the fold images or the swatches; other buttons pass on.
        if (me->button() != Qt::LeftButton)
            break;
        if (watched == m_imgX[0] || watched == m_imgX[1]) {
            toggleFold();
            return true;
        }
        if (watched == m_shapeLeft || watched == m_shapeRight || watched == m_shapeBack) {
            pickColor(static_cast<QLabel*>(watched));
            return true;
        }
        break;
    }
    case QEvent::MouseMove:
        // Only moves on the frame itself count here.
        if (watched == m_frame1)
            MeSetFocus();
        break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto* ke = static_cast<QKeyEvent*>(e);
        // The key reaches the focus widget first and may then travel up to its
        // parents: it is taken once, where it first arrives.
        QWidget* first = QApplication::focusWidget();
        if (!first || first->window() != this)
            first = this;
        if (watched != first)
            break;
        if (e->type() == QEvent::KeyPress) {
            // A press is only recorded; the canvas hears about the key on its release.
            m_keys.press(ke->key(), ke->timestamp(), ke->isAutoRepeat());
        } else if (m_keys.release(ke->key(), ke->timestamp(), ke->isAutoRepeat())) {
            // Once per press: a held key acts at its first release only.
            m_canvas->UpdateKey(colors::keyCodeOf(ke->key()), colors::shiftOf(ke->modifiers()));
        }
        break;
    }
    case QEvent::WindowDeactivate:
        // Keys pressed before the palette lost activation are forgotten, so a release that happens
        // elsewhere leaves no stale press behind.
        if (watched == this)
            m_keys.reset();
        break;
    default:
        break;
    }
    // Events that are not consumed go on to their widget.
    return QWidget::eventFilter(watched, e);
}
