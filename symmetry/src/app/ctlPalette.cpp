// SPDX-License-Identifier: GPL-3.0-or-later
#include "ctlPalette.h"

#include "BasGradate.h"
#include "HlsColor.h"
#include "Rounding.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <cmath>

namespace {
// Height in pixels of the strip under the field; resizeEvent takes it off the field's height, and
// every strip image is drawn this tall.
constexpr int SlideHeight = 15;

// The selector ring has a black outer ring and a white inner ring, so it stays visible on both
// dark and light colours.
QPixmap selectorPixmap()
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(Qt::black, 2));
    p.drawEllipse(QRectF(2, 2, 12, 12));
    p.setPen(QPen(Qt::white, 1));
    p.drawEllipse(QRectF(3.5, 3.5, 9, 9));
    return pm;
}

QCursor pickerCursor()
{
    // A small dropper, its tip at the bottom left (hot spot 6, 22).
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(QColor(250, 250, 250));
    QPolygonF body;
    // The polygon's first point is the dropper's tip, and the same point is the hot spot given to
    // QCursor below, so a pick lands where the tip is drawn.
    body << QPointF(6, 22) << QPointF(8, 16) << QPointF(18, 6) << QPointF(22, 10) << QPointF(12, 20);
    p.drawPolygon(body);
    p.setBrush(QColor(60, 60, 60));
    p.drawEllipse(QPointF(22, 6), 4, 4);
    return QCursor(pm, 6, 22);
}

// A child that only paints its image; events go to the control.
class ImageBox : public QWidget
{
public:
    // The box keeps only the address of an image that the control owns. The control replaces that
    // image by assigning a new one, so the address stays the same and paint always shows the
    // current image.
    ImageBox(const QImage* img, QWidget* parent)
        : QWidget(parent)
        , m_img(img)
    {
        // The whole rectangle is filled before drawing, so Qt need not clear the background first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // The white fill covers any part of the box that the image does not reach.
        p.fillRect(rect(), Qt::white);
        p.drawImage(0, 0, *m_img);
    }

private:
    const QImage* m_img;
};
} // namespace

ctlPalette::ctlPalette(QWidget* parent)
    : QWidget(parent)
{
    m_field = new ImageBox(&m_fieldImg, this);
    m_slide = new ImageBox(&m_slideImg, this);
    // The selector is a child of the field, so it is moved in field coordinates. Because it is
    // transparent for mouse events, presses on it still reach the field's filter.
    m_selector = new QLabel(m_field);
    m_selector->setPixmap(selectorPixmap());
    m_selector->resize(16, 16);
    m_selector->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_selector->hide();
    // Both children send their events to eventFilter below; their own event handlers do nothing.
    m_field->installEventFilter(this);
    m_slide->installEventFilter(this);
    m_field->setCursor(pickerCursor());
    setMinimumSize(40, 40);
}

void ctlPalette::setBorderStyle(int style)
{
    m_border = style;
    setStyleSheet(style ? QStringLiteral("ctlPalette { border: 1px solid black; }") : QString());
    // The event argument is not used, so null is allowed; the children are laid out again inside
    // or without the border, and everything is redrawn.
    resizeEvent(nullptr);
}

void ctlPalette::setPalType(int type)
{
    m_type = type;
    SetPal();
}

void ctlPalette::ColorSet(BgrColor Primo, BgrColor Secondo)
{
    // Neither the field, the selector nor the strip changes.
    Color1 = Primo;
    Color2 = Secondo;
}

void ctlPalette::resizeEvent(QResizeEvent*)
{
    // b is the border inset. Width and height are at least 1 so the images are never empty. For
    // example, at 85x108 with a border, the field is 83x91 at (1,1) and the strip is 83x15 at y
    // 92.
    const int b = m_border ? 1 : 0;
    const int w = std::max(1, width() - 2 * b), h = std::max(1, height() - 2 * b);
    m_field->setGeometry(b, b, w, std::max(1, h - SlideHeight));
    m_slide->setGeometry(b, b + h - SlideHeight, w, SlideHeight);
    // The images are sized from the children's geometry, so they are redrawn only after the
    // geometry is set.
    SetPal();
}

void ctlPalette::SetPal()
{
    // Type 1 fixes the level at 120 and passes the rows as the third HLS argument; m_slideUnits 0
    // makes strip positions plain pixels. Type 0 fixes 240 with the rows as the second argument,
    // and DrawSlide may then reset both through slideMove.
    if (m_type == 1) {
        FixedLevel = 120;
        FieldMode = 2;
        m_slideUnits = 0;
        DrawLumPal();
    } else {
        FixedLevel = 240;
        FieldMode = 1;
        DrawSlide();
    }
    // The field is drawn last so that it uses the mode and level just set.
    DrawHuePal();
}

void ctlPalette::DrawHuePal()
{
    const int n = std::max(1, m_field->height());
    const int m = std::max(1, m_field->width());
    m_fieldImg = QImage(m, n, QImage::Format_RGB32);
    // Rows and columns are scaled onto 0..240. For a field 240 pixels wide, fb is 1 and column j
    // gives hue j. The row value is passed as 240-a, so the top row gets 240.
    const float fa = 240.0f / float(n), fb = 240.0f / float(m);
    for (int i = 0; i < n; ++i) {
        auto* row = reinterpret_cast<std::uint32_t*>(m_fieldImg.scanLine(i));
        const int a = int(roundHalfEvenInt(float(i) * fa));
        for (int j = 0; j < m; ++j) {
            const int b = int(roundHalfEvenInt(float(j) * fb));
            // In mode 1 the fixed level is the second argument and the row value the third; in
            // mode 2 they swap.
            const BgrColor c = FieldMode == 1 ? ColorHLSToRGB(b, 240 - a, FixedLevel) : ColorHLSToRGB(b, FixedLevel, 240 - a);
            row[j] = Bgr::toRgb32(c);
        }
    }
    m_field->update();
}

void ctlPalette::DrawLumPal()
{
    const int w = std::max(1, m_slide->width()), h = SlideHeight;
    // Each half of the ramp leaves the top 3 rows white. For a strip 83 wide, the left half (black
    // to picked) is 41 pixels and the right half (picked to white) is 42, so the two halves meet
    // at the picked colour.
    m_slideImg = QImage(w, h, QImage::Format_RGB32);
    m_slideImg.fill(Qt::white);
    QPainter p(&m_slideImg);
    const QColor picked = Bgr::toQColor(PickedColor);
    BasGradate::GradientRect(p, QRect(0, 3, w / 2, h - 3), Qt::black, picked, 0);
    BasGradate::GradientRect(p, QRect(w / 2, 3, w - w / 2, h - 3), picked, Qt::white, 0);
    p.end();
    m_slide->update();
}

void ctlPalette::DrawSlide()
{
    const int w = std::max(1, m_slide->width()), h = SlideHeight;
    m_slideImg = QImage(w, h, QImage::Format_RGB32);
    QPainter p(&m_slideImg);
    BasGradate::GradientRect(p, QRect(0, 0, w, h / 2), QColor(192, 192, 192), Qt::white, 1);
    BasGradate::GradientRect(p, QRect(0, h / 2, w, h - h / 2), Qt::white, QColor(128, 128, 128), 1);
    p.end();
    // The strip now counts 300 units across its width. The marker is then set at unit 270, which
    // for a strip 300 wide is x 270, giving level 240 in mode 1.
    m_slideUnits = 300;
    slideMove(1, 0, QPoint(int(std::lround(270 / slideScale())), 1));
}

// For example, 300 units on a strip 150 pixels wide gives 2 units per pixel; with 0 units,
// positions stay in pixels.
double ctlPalette::slideScale() const
{
    // Units per pixel along the strip.
    return m_slideUnits > 0 ? double(m_slideUnits) / std::max(1, m_slide->width()) : 1.0;
}

BgrColor ctlPalette::pixelAt(const QImage& img, QPoint p) const
{
    if (img.isNull())
        return 0;
    // Clamping lets a drag outside the widget read the nearest edge pixel.
    const int x = std::clamp(p.x(), 0, img.width() - 1), y = std::clamp(p.y(), 0, img.height() - 1);
    return Bgr::fromRgb32(img.pixel(x, y));
}

void ctlPalette::fieldPick(int button, int shift, QPoint pos, bool press)
{
    // A press or drag with no recognised button does nothing.
    if (button == 0)
        return;
    const BgrColor c = pixelAt(m_fieldImg, pos);
    if (button == 1)
        Color1 = c;
    else if (button == 2)
        Color2 = c;
    else if (!press)
        return;
    emit ChangeColor(Color1, Color2, button, shift);
    PickedColor = c;
    // Only in type 1 does the strip follow the last picked colour, as a ramp around it.
    if (m_type == 1)
        DrawLumPal();
    // The offset of 7 puts the 16-pixel ring's centre on the picked pixel.
    m_selector->move(pos.x() - 7, pos.y() - 7);
    m_selector->show();
}

void ctlPalette::slideMove(int button, int shift, QPoint pos)
{
    if (m_type == 1) {
        // In type 1 the strip is a second colour source. Any button emits, even one that sets
        // neither colour.
        const BgrColor c = pixelAt(m_slideImg, pos);
        if (button == 1)
            Color1 = c;
        else if (button == 2)
            Color2 = c;
        emit ChangeColor(Color1, Color2, button, shift);
        return;
    }
    const double x = pos.x() * slideScale();
    // Only units in (30, 270] count, so the level runs from 0 to 240. For example, x 150 gives
    // 120.
    if (!(x > 30 && x <= 270) || (button != 1 && button != 2))
        return;

    {
        // The level marker: a red bar with a lighter core.
        const int w = std::max(1, m_slide->width()), h = SlideHeight;
        // The strip is rebuilt from its gradient each time, so the previous marker disappears.
        QImage img(w, h, QImage::Format_RGB32);
        QPainter p(&img);
        BasGradate::GradientRect(p, QRect(0, 0, w, h / 2), QColor(192, 192, 192), Qt::white, 1);
        BasGradate::GradientRect(p, QRect(0, h / 2, w, h - h / 2), Qt::white, QColor(128, 128, 128), 1);
        const int px = pos.x();
        p.fillRect(QRect(px - 1, 2, 3, std::max(1, h - 4)), Bgr::toQColor(255));
        // The core starts 6 pixels down when the strip is tall enough, otherwise 2.
        p.fillRect(QRect(px, 6 < h - 6 ? 6 : 2, 1, std::max(1, h - 12)), Bgr::toQColor(6316287));
        p.end();
        m_slideImg = img;
        m_slide->update();
    }
    // The button also picks the mode: left makes the strip set the field's second HLS argument,
    // right its third.
    FieldMode = button;
    FixedLevel = int(roundHalfEvenInt(x)) - 30;
    DrawHuePal();
}

bool ctlPalette::eventFilter(QObject* watched, QEvent* event)
{
    const bool field = watched == m_field, slide = watched == m_slide;
    if (!field && !slide)
        return QWidget::eventFilter(watched, event);
    // When several buttons are held, left wins over right, and right over middle.
    auto buttonOf = [](Qt::MouseButtons b) {
        if (b & Qt::LeftButton)
            return 1;
        if (b & Qt::RightButton)
            return 2;
        if (b & Qt::MiddleButton)
            return 4;
        return 0;
    };
    auto shiftOf = [](Qt::KeyboardModifiers m) {
        // The modifier bits are Shift 1, Ctrl 2 and Alt 4; they can combine.
        return ((m & Qt::ShiftModifier) ? 1 : 0) | ((m & Qt::ControlModifier) ? 2 : 0) | ((m & Qt::AltModifier) ? 4 : 0);
    };
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        // A press starts m_trap on the widget pressed; moves then clamp their position through it,
        // and the release frees it.
        m_trap.Trap(static_cast<QWidget*>(watched), 0);
        const int button = buttonOf(e->button());
        if (field)
            fieldPick(button, shiftOf(e->modifiers()), e->position().toPoint(), true);
        else if (m_type == 1)
            slideMove(button, shiftOf(e->modifiers()), e->position().toPoint());
        return true;
    }
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        const int button = buttonOf(e->buttons());
        // Moves without a button are swallowed, so hovering has no effect.
        if (button == 0)
            return true;
        const QPoint p = m_trap.clamp(e->position().toPoint());
        if (field)
            fieldPick(button, shiftOf(e->modifiers()), p, false);
        else
            slideMove(button, shiftOf(e->modifiers()), p);
        return true;
    }
    case QEvent::MouseButtonRelease:
        m_trap.CurFree();
        return true;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
