// SPDX-License-Identifier: GPL-3.0-or-later
#include "OverlayBox.h"

#include "cPopMenu.h"

#include <QMouseEvent>
#include <QPainter>

QStringList OverlayBox::mainMenu()
{
    // The Entry values are this list's 1-based positions, separators included: the "-" lines sit
    // at 4 and 10, which is why no entry has those values.
    return {QStringLiteral("Incolla qui"),
            QStringLiteral("Cambia..."),
            QStringLiteral("Elimina"),
            QStringLiteral("-"),
            QStringLiteral("Centra"),
            QStringLiteral("Adatta"),
            QStringLiteral("Capovolgi orizzontale"),
            QStringLiteral("Capovolgi verticale"),
            QStringLiteral("Ritaglia..."),
            QStringLiteral("-"),
            QStringLiteral("Ripristina")};
}

OverlayBox::OverlayBox(QWidget* canvas)
    : QWidget(canvas)
{
    setMouseTracking(true);
    setCursor(Qt::SizeAllCursor);
    hide();
}

void OverlayBox::setPicture(const QImage& picture)
{
    m_picture.setPicture(picture);
    ownSize();
}

void OverlayBox::ownSize()
{
    // With no picture the overlay becomes 25 x 25, the same minimum a resize drag is held to on
    // release.
    const QSize s = m_picture.picture().isNull() ? QSize(25, 25) : m_picture.picture().size();
    resize(s);
    update();
}

void OverlayBox::endCropMode()
{
    CropMode = false;
    selShown = false;
    setCursor(Qt::SizeAllCursor);
    update();
}

void OverlayBox::removeOverlay()
{
    endCropMode();
    m_picture.clear();
    hide();
}

void OverlayBox::restore()
{
    m_picture.restore();
    ownSize();
}

void OverlayBox::command(int entry)
{
    QWidget* canvas = parentWidget();
    switch (entry) {
    case IncollaQui:
        emit pasteHere();
        break;
    case Cambia:
        emit loadRequested();
        break;
    case Elimina:
        removeOverlay();
        break;
    case Centra:
        if (canvas)
            move((canvas->width() - width()) / 2, (canvas->height() - height()) / 2);
        break;
    case Adatta:
        if (canvas)
            setGeometry(0, 0, canvas->width(), canvas->height());
        break;
    case CapovolgiOrizzontale:
        m_picture.flipHorizontal();
        ownSize();
        break;
    case CapovolgiVerticale:
        m_picture.flipVertical();
        ownSize();
        break;
    case Ritaglia:
        CropMode = true;
        selShown = false;
        ownSize();
        setCursor(Qt::CrossCursor);
        break;
    case Ripristina:
        restore();
        break;
    default:
        break;
    }
    update();
}

void OverlayBox::cropSelection()
{
    // The current size goes with the frame because the frame is in overlay pixels and the overlay
    // may be scaled from the picture.
    m_picture.crop(selShape, size());
    const QPoint topLeft = pos();
    // The overlay takes the frame's size at its own top-left corner, so the kept part shows there,
    // not where the frame was.
    resize(selShape.size());
    move(topLeft);
    endCropMode();
}

bool OverlayBox::inCorner(const QPoint& p) const
{
    return p.x() > width() - 10 && p.y() > height() - 10;
}

void OverlayBox::rightPress()
{
    // A frame under 2 pixels either way counts as none: the right button then leaves crop mode and
    // opens the main menu.
    if (CropMode && selShown && selShape.width() >= 2 && selShape.height() >= 2) {
        if (cPopMenu().Popup({QStringLiteral("Ritaglia selezione")}) == 1)
            cropSelection();
        return;
    }
    if (CropMode)
        endCropMode();
    // command ignores a result matching no Entry, so such a value only repaints.
    command(cPopMenu().Popup(mainMenu()));
}

void OverlayBox::mousePressEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    if (e->button() == Qt::LeftButton) {
        m_dragStart = e->globalPosition().toPoint();
        m_startGeometry = geometry();
        if (CropMode) {
            selShape = QRect(p, QSize(0, 0));
            selShown = false;
            m_drag = Drag::Frame;
        } else if (inCorner(p)) {
            m_drag = Drag::Resize;
        } else {
            m_drag = Drag::Move;
        }
    } else if (e->button() == Qt::RightButton) {
        rightPress();
    }
    // Stored for either button, so the frame's fixed corner is the last press point.
    PressX = float(p.x());
    PressY = float(p.y());
}

void OverlayBox::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    // Global positions, because a Move drag shifts the widget and local positions would shift with
    // it.
    const QPoint delta = e->globalPosition().toPoint() - m_dragStart;
    if (m_drag == Drag::Move) {
        move(m_startGeometry.topLeft() + delta);
        return;
    }
    if (m_drag == Drag::Resize) {
        // While dragging the size may fall to 1 pixel; the 25-pixel minimum applies only on
        // release.
        resize(std::max(1, m_startGeometry.width() + delta.x()), std::max(1, m_startGeometry.height() + delta.y()));
        return;
    }
    // Hovering the grip outside crop mode only changes the cursor; pointerMoved is not sent.
    if (inCorner(p) && !CropMode) {
        setCursor(Qt::SizeFDiagCursor);
        return;
    }
    setCursor(CropMode ? Qt::CrossCursor : Qt::SizeAllCursor);
    // Canvas coordinates: an overlay at (50, 20) with the pointer at (5, 5) reports (55, 25).
    emit pointerMoved(float(x() + p.x()), float(y() + p.y()));
    if (CropMode && m_drag == Drag::Frame && (e->buttons() & Qt::LeftButton)) {
        // Normalised so a drag up or left still gives a positive size: press (30, 40) and pointer
        // (10, 50) give the rectangle (10, 40, 20, 10).
        int l = int(PressX), t = int(PressY), r = p.x(), b = p.y();
        if (r < l)
            std::swap(l, r);
        if (b < t)
            std::swap(t, b);
        selShape = QRect(l, t, r - l, b - t);
        selShown = true;
        update();
    }
}

void OverlayBox::mouseReleaseEvent(QMouseEvent*)
{
    if (m_drag == Drag::Resize)
        resize(std::max(25, width()), std::max(25, height()));
    m_drag = Drag::None;
    if (!CropMode)
        setCursor(Qt::SizeAllCursor);
}

void OverlayBox::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        emit pasteHere();
}

void OverlayBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QImage& img = m_picture.picture();
    if (!img.isNull()) {
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.drawImage(rect(), img);
    } else {
        p.fillRect(rect(), Qt::white);
    }
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    // The size grip in the bottom-right corner.
    p.setPen(QPen(QColor(90, 90, 90), 1));
    for (int i = 3; i <= 9; i += 3)
        p.drawLine(width() - 2, height() - 2 - i, width() - 2 - i, height() - 2);
    if (selShown) {
        // XOR drawing keeps the dotted frame visible over both light and dark picture pixels.
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.setPen(QPen(Qt::white, 1, Qt::DotLine));
        p.drawRect(selShape);
    }
}
