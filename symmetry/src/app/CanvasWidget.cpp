// SPDX-License-Identifier: GPL-3.0-or-later
#include "CanvasWidget.h"

#include "CanvasModel.h"
#include "KeyState.h"
#include "colors.h"

#include <QMouseEvent>
#include <QPainter>

CanvasWidget::CanvasWidget(CanvasModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    setCursor(Qt::CrossCursor);
}

void CanvasWidget::setGuides(const Guides& g)
{
    m_guides = g;
    update();
}

int CanvasWidget::buttonCode(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton: return CanvasModel::LeftButton;
    case Qt::RightButton: return CanvasModel::RightButton;
    case Qt::MiddleButton: return CanvasModel::MiddleButton;
    default: return 0;
    }
}

int CanvasWidget::buttonsCode(Qt::MouseButtons b)
{
    int code = 0;
    if (b & Qt::LeftButton)
        code |= CanvasModel::LeftButton;
    if (b & Qt::RightButton)
        code |= CanvasModel::RightButton;
    if (b & Qt::MiddleButton)
        code |= CanvasModel::MiddleButton;
    return code;
}

bool CanvasWidget::keyA() const
{
    return KeyState::instance().held(Qt::Key_A);
}

void CanvasWidget::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    const QRect r = e->rect();
    const QImage& img = m_model.image();
    p.drawImage(r.topLeft(), img, r);
    // Parts of the widget beyond the image (while a resize is pending).
    if (r.right() >= img.width())
        p.fillRect(QRect(img.width(), r.top(), r.right() - img.width() + 1, r.height()),
                   Bgr::toQColor(m_model.backColor()));
    if (r.bottom() >= img.height())
        p.fillRect(QRect(r.left(), img.height(), r.width(), r.bottom() - img.height() + 1),
                   Bgr::toQColor(m_model.backColor()));
    if (!m_model.preview().isEmpty())
        m_model.paintPreview(p);
    bool any = false;
    for (bool s : m_guides.shown)
        any = any || s;
    if (any) {
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.setPen(QPen(Qt::white, 1));
        for (int i = 0; i < 4; ++i)
            if (m_guides.shown[i])
                p.drawLine(m_guides.line[i]);
    }
}

void CanvasWidget::mousePressEvent(QMouseEvent* e)
{
    const int button = buttonCode(e->button());
    const int shift = colors::shiftOf(e->modifiers());
    const QPointF pos = e->position();
    const CanvasModel::Result r = m_model.press(button, shift, float(pos.x()), float(pos.y()), keyA());
    if (!r.dirty.isEmpty())
        update(r.dirty);
    if (r.colorPicked)
        emit colorPicked();
    if (button != 0 && !r.colorPicked)
        emit strokeStarted();
}

void CanvasWidget::mouseMoveEvent(QMouseEvent* e)
{
    const QPointF pos = e->position();
    emit pointerMoved(float(pos.x()), float(pos.y()));
    const int shift = colors::shiftOf(e->modifiers());
    const CanvasModel::Result r =
        m_model.move(buttonsCode(e->buttons()), shift, float(pos.x()), float(pos.y()), keyA());
    if (!r.dirty.isEmpty())
        update(r.dirty);
    if (r.colorPicked)
        emit colorPicked();
}

void CanvasWidget::mouseReleaseEvent(QMouseEvent* e)
{
    const QPointF pos = e->position();
    const int shift = colors::shiftOf(e->modifiers());
    const CanvasModel::Result r =
        m_model.release(buttonCode(e->button()), shift, float(pos.x()), float(pos.y()), keyA());
    if (!r.dirty.isEmpty())
        update(r.dirty);
    emit strokeEnded();
}

void CanvasWidget::focusInEvent(QFocusEvent* e)
{
    QWidget::focusInEvent(e);
    emit gotFocus();
}
