// SPDX-License-Identifier: GPL-3.0-or-later
#include "colors.h"

#include "CanvasModel.h"
#include "CanvasWidget.h"
#include "ClsImg.h"
#include "DrawingSettings.h"
#include "DrawingState.h"
#include "OverlayBox.h"
#include "PictureLoader.h"
#include "RulerBar.h"
#include "ScreenFit.h"
#include "WindowPlacement.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QAbstractSpinBox>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QWindow>
#include <algorithm>
#include <cmath>

namespace {
constexpr int TwipsPerPixel = 15;
constexpr int LockSize = 25;
constexpr int BarThickness = 10;
constexpr int RulerThickness = 15;
constexpr int MinimumWidth = 240;
constexpr int MinimumHeight = 180;

QImage makeTile()
{
    // A soft woven pattern behind the canvas.
    QImage tile(24, 24, QImage::Format_RGB32);
    tile.fill(QColor(214, 226, 240));
    QPainter p(&tile);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 214, 234));
    p.drawEllipse(QPointF(6, 6), 3.2, 3.2);
    p.drawEllipse(QPointF(18, 18), 3.2, 3.2);
    p.setBrush(QColor(226, 234, 246));
    p.drawEllipse(QPointF(18, 6), 2.0, 2.0);
    p.drawEllipse(QPointF(6, 18), 2.0, 2.0);
    return tile;
}
// A padlock, open while the size lock is off and closed while it is on.
QIcon lockIcon(bool closed)
{
    QIcon icon;
    {
        QPixmap pm(17, 17);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(QColor(255, 240, 200), 2));
        p.setBrush(Qt::NoBrush);
        const QRectF shackle(4.5, 1.5, 8, 9);
        if (closed)
            p.drawArc(shackle, 0, 180 * 16);
        else
            p.drawArc(shackle.translated(0, -1.5), 0, 150 * 16);
        p.drawLine(QPointF(12.5, closed ? 6 : 4.5), QPointF(12.5, 8));
        if (closed)
            p.drawLine(QPointF(4.5, 6), QPointF(4.5, 8));
        p.setPen(QPen(QColor(120, 60, 0), 1));
        p.setBrush(QColor(255, 200, 40));
        p.drawRoundedRect(QRectF(2.5, 7.5, 12, 8.5), 1.5, 1.5);
        p.setBrush(QColor(120, 60, 0));
        p.drawEllipse(QPointF(8.5, 11.5), 1.3, 1.3);
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}
} // namespace

colors::colors(DrawingState& state, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
{
    setWindowTitle(QStringLiteral("Specchiole"));
    // Room for the bars, the rulers and the smallest canvas.
    setMinimumSize(MinimumWidth, MinimumHeight);
    resize(9120 / TwipsPerPixel, 8250 / TwipsPerPixel);
    m_tile = makeTile();

    m_model = new CanvasModel(m_state);

    Lock = new QCheckBox(this);
    Lock->setToolTip(QStringLiteral("Blocca insieme"));
    Lock->setStyleSheet(QStringLiteral(
        "QCheckBox { background: #d81e1e; border: 1px outset #7a0d0d; padding-left: 3px; }"
        "QCheckBox::indicator { width: 0; height: 0; }"
        "QCheckBox:checked { background: #a01414; border: 1px inset #4a0606; }"));
    Lock->setIcon(lockIcon(false));
    Lock->setIconSize(QSize(17, 17));
    Lock->setFocusPolicy(Qt::NoFocus);

    HScroll = new QScrollBar(Qt::Horizontal, this);
    HScroll->setRange(50, 800);
    HScroll->setValue(500);
    HScroll->setFocusPolicy(Qt::NoFocus);
    VScroll = new QScrollBar(Qt::Vertical, this);
    VScroll->setRange(50, 600);
    VScroll->setValue(500);
    VScroll->setFocusPolicy(Qt::NoFocus);

    PicMeter[0] = new RulerBar(Qt::Horizontal, this);
    PicMeter[1] = new RulerBar(Qt::Vertical, this);

    PaintBox = new CanvasWidget(*m_model, this);
    PaintBox->move(LockSize, LockSize);
    ImgTmp = new OverlayBox(PaintBox);
    m_loader = new PictureLoader(this);

    connect(HScroll, &QScrollBar::valueChanged, this, &colors::hScrollChanged);
    connect(VScroll, &QScrollBar::valueChanged, this, &colors::vScrollChanged);
    connect(Lock, &QCheckBox::clicked, this, &colors::lockClicked);
    connect(PaintBox, &CanvasWidget::pointerMoved, this, [this](float x, float y) {
        emit pointerOverCanvas();
        MarkRulers(x, y);
    });
    connect(PaintBox, &CanvasWidget::gotFocus, this, &colors::pointerOverCanvas);
    connect(PaintBox, &CanvasWidget::strokeStarted, this, [this] {
        m_storedCanvas.reset(); // the canvas drawn on keeps its size
        refreshUndo();
    });
    connect(PaintBox, &CanvasWidget::strokeEnded, this, &colors::strokeEnded);
    connect(ImgTmp, &OverlayBox::pointerMoved, this, &colors::MarkRulers);
    connect(ImgTmp, &OverlayBox::pasteHere, this, &colors::stampOverlay);
    connect(ImgTmp, &OverlayBox::loadRequested, this, &colors::LoadBox);
    connect(m_loader, &PictureLoader::busyChanged, this, &colors::loadingChanged);
    connect(m_loader, &PictureLoader::finished, this, &colors::pictureLoaded);
    connect(&m_state, &DrawingState::symmetryChanged, this, &colors::MoveCenter);
    connect(&m_state, &DrawingState::toolChanged, this, [this] {
        if (m_state.ToolCode == DrawingState::Gomma)
            m_model->setPenColor(m_model->backColor());
    });

    PaintSize(-1, -1);
    layoutControls();
}

colors::~colors()
{
    m_loader->cancel(); // gives the busy cursor back
    delete m_model;
}

// ---- start-up -----------------------------------------------------------

void colors::setToolWindow(QWidget* palette)
{
    m_tool = palette;
}

void colors::startUp()
{
    show();
    if (m_tool)
        m_tool->show();
}

void colors::applySettings(const DrawingSettings& s)
{
    // 1. The window's state, and its place only when it is normal.
    const int parentState = s.ParentState.value_or(0);
    // The room the window will have: a window manager gives the window the
    // size asked for here when it gets to it, which on a busy computer may
    // be well after this function has ended.
    QSize room = size();
    if (parentState == 2) {
        room = ScreenFit::available(this).size();
        // Given back as a normal window, it takes its design size in the
        // middle of the screen.
        ScreenFit::maximize(this);
    } else if (parentState == 1) {
        setWindowState(Qt::WindowMinimized);
    } else if (parentState == 0) {
        setWindowState(Qt::WindowNoState);
        // The stored place and size are the window's own (its frame left
        // out), as written at the end: they come back unchanged, with or
        // without a window manager.  Whatever the store holds, the window
        // stays on the screen and big enough to use, and so does the title
        // bar that a window manager puts above it.
        const QRect now = geometry();
        const QRect g = WindowPlacement::canvasWindow(
            s.ParentLeft && s.ParentTop ? *s.ParentLeft : double(now.x()) * TwipsPerPixel,
            s.ParentLeft && s.ParentTop ? *s.ParentTop : double(now.y()) * TwipsPerPixel,
            s.ParentWidth && s.ParentHeight ? *s.ParentWidth : double(now.width()) * TwipsPerPixel,
            s.ParentWidth && s.ParentHeight ? *s.ParentHeight : double(now.height()) * TwipsPerPixel,
            ScreenFit::available(this), minimumSize());
        setGeometry(g);
        room = g.size();
        ScreenFit::fitFrameWhenPlaced(this);
    }
    QCoreApplication::processEvents();
    layoutControls();
    // 3. The canvas background (it discards nothing yet: nothing is drawn).
    if (s.BackColor && *s.BackColor != m_model->backColor()) {
        m_model->setBackColor(*s.BackColor, m_model->canUndo());
        refreshUndo();
        PaintBox->update();
        emit backColorChanged(m_model->backColor());
    }
    // 2, 4-8: colours, stroke, variance, switches, sectors, pen, guides.
    m_state.applySettings(s);
    // 9. The canvas size, judged against the room the window will have.
    setBarMaxima(room);
    PaintSize(s.wPaint.value_or(700), s.hPaint.value_or(500));
    // 10. The lock: a change of the box toggles it.
    if (s.Lock && (*s.Lock != 0) != Lock->isChecked()) {
        Lock->setChecked(*s.Lock != 0);
        lockClicked();
    }
    // 11. The size bars, width first.
    if (s.wPaint)
        HScroll->setValue(WindowPlacement::clampedInt(*s.wPaint, HScroll->minimum(), HScroll->maximum()));
    if (s.hPaint)
        VScroll->setValue(WindowPlacement::clampedInt(*s.hPaint, VScroll->minimum(), VScroll->maximum()));
    // Until the window has that room, the canvas is as large as the window
    // it has now lets it be; as the window grows it is given the stored size
    // back.  A window manager may pass the window through other sizes even
    // after it had its room, so this holds until the user sizes the canvas
    // or draws on it.  A canvas larger than the window really is, stays cut
    // to the window.
    m_storedCanvas = QSize(HScroll->value(), VScroll->value());
    layoutControls();
}

void colors::fillSettings(DrawingSettings& s) const
{
    const DrawingState& st = m_state;
    s.LeftColor = st.LeftPenColor;
    s.RightColor = st.RightPenColor;
    s.PenSize = st.strokeWidth;
    s.VarColor = st.variance;
    s.BackColor = m_model->backColor();
    for (int i = 0; i < 4; ++i)
        s.Sym[i] = st.SymFlag[i] ? 1 : 0;
    s.Multi = st.simMulti ? 1 : 0;
    s.ShadeMode = st.Sfumato ? 1 : 0;
    s.Tool = st.toolButton;
    s.Sector = st.sectorBox;
    s.Line = st.guides ? 1 : 0;
    s.Lock = m_sizeLocked ? 1 : 0;
    // A canvas cut only because the window has not had its room yet keeps
    // the size it was stored with: closing the program early does not shrink it.
    s.wPaint = m_storedCanvas ? float(m_storedCanvas->width()) : st.CanvasW;
    s.hPaint = m_storedCanvas ? float(m_storedCanvas->height()) : st.CanvasH;
    s.ParentState = isMaximized() ? 2 : isMinimized() ? 1 : 0;
    // The window's own place and size, as they are restored.
    const QRect g = geometry();
    s.ParentLeft = float(g.x() * TwipsPerPixel);
    s.ParentTop = float(g.y() * TwipsPerPixel);
    s.ParentWidth = float(g.width() * TwipsPerPixel);
    s.ParentHeight = float(g.height() * TwipsPerPixel);
}

int colors::innerHeight() const
{
    return isMinimized() ? 0 : height();
}

// ---- layout ---------------------------------------------------------------

void colors::layoutControls()
{
    if (isMinimized())
        return;
    const int W = width(), H = height();
    Lock->setGeometry(0, 0, LockSize, LockSize);
    HScroll->setGeometry(LockSize, 0, std::max(1, W - LockSize), BarThickness);
    VScroll->setGeometry(0, LockSize, BarThickness, std::max(1, H - LockSize));
    setBarMaxima(size());
    if (m_storedCanvas) {
        m_inBars = true;
        HScroll->setValue(std::min(m_storedCanvas->width(), HScroll->maximum()));
        VScroll->setValue(std::min(m_storedCanvas->height(), VScroll->maximum()));
        m_inBars = false;
    }
    PicMeter[0]->setGeometry(0, BarThickness, W, RulerThickness);
    PicMeter[1]->setGeometry(BarThickness, 0, RulerThickness, H);
    PicMeter[0]->lower();
    PicMeter[1]->lower();
    PaintBox->move(LockSize, LockSize);
    // A bar clamped by its new maximum resizes the canvas too.
    if (HScroll->value() != int(m_state.CanvasW) || VScroll->value() != int(m_state.CanvasH))
        PaintSize(-1, -1);
    DisegnaRighelli();
}

// The largest canvas fits beside the rulers of a window of that size.
void colors::setBarMaxima(const QSize& room)
{
    m_inBars = true;
    HScroll->setMaximum(std::max(HScroll->minimum(), room.width() - BarThickness - RulerThickness));
    VScroll->setMaximum(std::max(VScroll->minimum(), room.height() - BarThickness - RulerThickness));
    m_inBars = false;
}

void colors::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    layoutControls();
}

void colors::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    const QRect r = e->rect();
    const int tw = m_tile.width(), th = m_tile.height();
    for (int y = (r.top() / th) * th; y <= r.bottom(); y += th)
        for (int x = (r.left() / tw) * tw; x <= r.right(); x += tw)
            p.drawImage(x, y, m_tile);
}

// ---- size bars ------------------------------------------------------------

void colors::PaintSize(float w, float h)
{
    if (w >= 0 && h >= 0)
        m_storedCanvas.reset(); // a size chosen for the canvas (a pasted picture)
    if (w < 0 || h < 0) {
        m_state.CanvasW = float(HScroll->value());
        m_state.CanvasH = float(VScroll->value());
    } else {
        m_state.CanvasW = w;
        m_state.CanvasH = h;
    }
    // Never larger than the size bars allow (a damaged setting may ask for
    // any size at all).
    auto fit = [](float v, int most) { return std::isnan(v) ? 1.f : std::clamp(v, 1.f, float(most)); };
    m_state.CanvasW = fit(m_state.CanvasW, HScroll->maximum());
    m_state.CanvasH = fit(m_state.CanvasH, VScroll->maximum());
    const int cw = int(std::lround(m_state.CanvasW));
    const int ch = int(std::lround(m_state.CanvasH));
    if (m_model->resize(cw, ch))
        refreshUndo(); // the cut part is kept on the undo stack
    PaintBox->resize(cw, ch);
    MoveCenter();
    DisegnaRighelli();
    PaintBox->update();
}

void colors::hScrollChanged(int v)
{
    if (m_inBars)
        return;
    m_storedCanvas.reset();
    if (m_sizeLocked) {
        m_inBars = true;
        if (v > VScroll->maximum()) {
            HScroll->setValue(VScroll->value());
        } else {
            VScroll->setValue(v);
        }
        m_inBars = false;
    }
    PaintSize(-1, -1);
}

void colors::vScrollChanged(int v)
{
    if (m_inBars)
        return;
    m_storedCanvas.reset();
    if (m_sizeLocked) {
        m_inBars = true;
        HScroll->setValue(std::min(v, HScroll->maximum()));
        m_inBars = false;
    }
    PaintSize(-1, -1);
}

void colors::lockClicked()
{
    m_storedCanvas.reset();
    setSizeLocked(!m_sizeLocked);
}

void colors::setSizeLocked(bool on)
{
    m_sizeLocked = on;
    Lock->setChecked(on);
    Lock->setIcon(lockIcon(on));
    if (on && HScroll->value() != VScroll->value()) {
        m_inBars = true;
        HScroll->setValue(VScroll->value());
        m_inBars = false;
        PaintSize(-1, -1);
    }
}

// ---- guide lines and rulers -------------------------------------------------

void colors::MoveCenter()
{
    const int Wc = PaintBox->width(), Hc = PaintBox->height();
    const bool* sym = m_state.SymFlag;
    const QSize screenSize = screen() ? screen()->size() : QSize(4000, 4000);
    CanvasWidget::Guides g;
    g.line[0] = sym[0] ? QLine(0, Hc / 2, screenSize.width(), Hc / 2) : QLine(Wc / 2 - 5, Hc / 2, Wc / 2 + 5, Hc / 2);
    g.line[1] = sym[1] ? QLine(Wc / 2, 0, Wc / 2, screenSize.height()) : QLine(Wc / 2, Hc / 2 - 5, Wc / 2, Hc / 2 + 5);
    g.line[2] = QLine(0, 0, Wc, Hc);
    g.line[3] = QLine(0, Hc, Wc, 0);
    PaintBox->setGuides(g);
    ViewGrid(m_state.guides);
}

void colors::ViewGrid(bool modo)
{
    CanvasWidget::Guides g = PaintBox->guides();
    const bool* sym = m_state.SymFlag;
    const bool diagonal = sym[2] || sym[3];
    for (bool& s : g.shown)
        s = false;
    if (modo) {
        const bool none = !(sym[0] || sym[1] || sym[2] || sym[3]);
        if (diagonal) {
            g.shown[0] = sym[0];
            g.shown[1] = sym[1];
        } else if (none || sym[0] || sym[1]) {
            g.shown[0] = g.shown[1] = true;
        }
        g.shown[2] = g.shown[3] = diagonal;
    }
    PaintBox->setGuides(g);
}

void colors::DisegnaRighelli()
{
    PicMeter[0]->redraw(PaintBox->x());
    PicMeter[1]->redraw(PaintBox->y());
}

void colors::MarkRulers(float x, float y)
{
    PicMeter[0]->mark(double(x) + PaintBox->x());
    PicMeter[1]->mark(double(y) + PaintBox->y());
}

// ---- canvas -----------------------------------------------------------------

QImage colors::canvasImage() const
{
    return m_model->image();
}

void colors::setCanvasPicture(const QImage& picture)
{
    m_model->setPicture(picture);
    PaintBox->update();
}

BgrColor colors::backColor() const
{
    return m_model->backColor();
}

void colors::setBackColor(BgrColor c)
{
    m_model->setBackColor(c);
    if (m_state.ToolCode == DrawingState::Gomma)
        m_model->setPenColor(c);
    refreshUndo();
    PaintBox->update();
    emit backColorChanged(m_model->backColor());
}

void colors::setSfumato(bool on)
{
    m_state.setShadeMode(on);
}

bool colors::Sfumato() const
{
    return m_state.Sfumato;
}

// ---- undo -------------------------------------------------------------------

void colors::refreshUndo()
{
    emit undoAvailable(m_model->canUndo());
}

bool colors::canUndo() const
{
    return m_model->canUndo();
}

void colors::AddUndo()
{
    m_model->AddUndo();
    refreshUndo();
}

void colors::UndoBox()
{
    if (m_model->UndoBox()) {
        // A snapshot larger than the canvas was taken before the canvas was
        // made smaller: the canvas takes that size back, as far as the bars
        // allow, and so shows the whole drawing again.
        const QSize picture = m_model->picture().size();
        const int w = std::max(PaintBox->width(), std::min(picture.width(), HScroll->maximum()));
        const int h = std::max(PaintBox->height(), std::min(picture.height(), VScroll->maximum()));
        if (w != PaintBox->width() || h != PaintBox->height()) {
            m_inBars = true;
            HScroll->setValue(w);
            VScroll->setValue(h);
            m_inBars = false;
            PaintSize(float(w), float(h));
        }
        PaintBox->update();
    }
    refreshUndo();
}

void colors::ClearBox(bool NewBox)
{
    m_model->ClearBox(NewBox);
    if (NewBox)
        ImgTmp->removeOverlay();
    refreshUndo();
    PaintBox->update();
}

// ---- overlay and clipboard ------------------------------------------------------

void colors::showOverlay(const QImage& picture)
{
    ImgTmp->endCropMode();
    if (!picture.isNull())
        ImgTmp->setPicture(picture);
    else if (ImgTmp->size().isEmpty())
        ImgTmp->ownSize();
    ImgTmp->move((PaintBox->width() - ImgTmp->width()) / 2, (PaintBox->height() - ImgTmp->height()) / 2);
    ImgTmp->show();
    ImgTmp->raise();
}

bool colors::overlayShown() const
{
    return !ImgTmp->isHidden();
}

void colors::stampOverlay()
{
    ClsImg img;
    img.Image = ImgTmp->image().picture();
    img.iLeft = float(ImgTmp->x());
    img.iTop = float(ImgTmp->y());
    img.iWidth = float(ImgTmp->width());
    img.iHeight = float(ImgTmp->height());
    ImgTmp->image().forgetOriginal();
    const QRect r = m_model->stamp(img);
    ImgTmp->hide();
    ImgTmp->endCropMode();
    PaintBox->update(r);
    update();
}

void colors::copyToClipboard()
{
    QClipboard* cb = QGuiApplication::clipboard();
    cb->clear();
    cb->setImage(overlayShown() ? ImgTmp->image().picture() : canvasImage());
}

void colors::cutToClipboard()
{
    QClipboard* cb = QGuiApplication::clipboard();
    cb->clear();
    if (overlayShown()) {
        cb->setImage(ImgTmp->image().picture());
        ImgTmp->removeOverlay();
    } else {
        cb->setImage(canvasImage());
        ClearBox(false);
    }
}

void colors::pasteFromClipboard()
{
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (!mime || !mime->hasImage())
        return;
    const QImage img = qvariant_cast<QImage>(mime->imageData());
    if (img.isNull())
        return;
    if (overlayShown()) {
        ImgTmp->setPicture(img);
        return;
    }
    AddUndo();
    setCanvasPicture(img);
}

// ---- keys -----------------------------------------------------------------------

int colors::keyCodeOf(int qtKey)
{
    if (qtKey == Qt::Key_Delete)
        return 46;
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return qtKey; // the same codes as the capitals
    return 0;
}

int colors::shiftOf(Qt::KeyboardModifiers m)
{
    int s = 0;
    if (m & Qt::ShiftModifier)
        s |= 1;
    if (m & Qt::ControlModifier)
        s |= 2;
    if (m & Qt::AltModifier)
        s |= 4;
    return s;
}

void colors::UpdateKey(int KeyCode, int Shift)
{
    // Keys typed into a number box belong to that box.
    if (QWidget* f = QApplication::focusWidget())
        if (qobject_cast<QLineEdit*>(f) || qobject_cast<QAbstractSpinBox*>(f))
            return;
    if (KeyCode == 46) {
        if (overlayShown())
            ImgTmp->removeOverlay();
        else
            ClearBox(false);
        return;
    }
    if (Shift != 2)
        return;
    switch (KeyCode) {
    case 67: copyToClipboard(); break;
    case 73: LoadBox(); break;
    case 78: ClearBox(true); break;
    case 80: Stampa(); break;
    case 86: pasteFromClipboard(); break;
    case 88: cutToClipboard(); break;
    case 90:
        if (overlayShown())
            ImgTmp->restore();
        else
            UndoBox();
        break;
    default: break;
    }
}

void colors::keyPressEvent(QKeyEvent* e)
{
    // Once per press: a held key's repeats change the drawing no further.
    const bool fresh = m_keys.press(e->key(), e->timestamp(), e->isAutoRepeat());
    const int code = keyCodeOf(e->key());
    if (code != 0 && fresh)
        UpdateKey(code, shiftOf(e->modifiers()));
    QWidget::keyPressEvent(e);
}

void colors::keyReleaseEvent(QKeyEvent* e)
{
    m_keys.release(e->key(), e->timestamp(), e->isAutoRepeat());
    QWidget::keyReleaseEvent(e);
}

void colors::changeEvent(QEvent* e)
{
    // Keys released while another window has the keyboard are not seen here.
    if (e->type() == QEvent::ActivationChange && !isActiveWindow())
        m_keys.reset();
    QWidget::changeEvent(e);
}

void colors::closeEvent(QCloseEvent* e)
{
    m_closing = true;
    m_loader->cancel();
    if (m_tool)
        m_tool->close();
    QWidget::closeEvent(e);
}
