// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScenePlayer.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <QTimer>

// m_cache is built from m_scene, so m_scene must stay declared before m_cache in the class, or the
// cache would get an uninitialised pointer.
ScenePlayer::ScenePlayer(QWidget* parent)
    : QWidget(parent), m_scene(new Scene(this)), m_cache(m_scene)
{
    connect(m_scene, &Scene::FSCommand, this, &ScenePlayer::FSCommand);
    connect(m_scene, &Scene::changed, this, &ScenePlayer::sceneChanged);
    setAttribute(Qt::WA_OpaquePaintEvent);  // the scene paints every pixel
    setMouseTracking(true);
}

QSize ScenePlayer::sizeHint() const
{
    const QSizeF s = m_scene->stageSize();
    // With no stage size yet (no movie), the player asks for 550 by 400.
    return s.isEmpty() ? QSize(550, 400) : s.toSize();
}

QPointF ScenePlayer::widgetToStage(const QPointF& p) const
{
    // The inverse of the stage-to-widget fit for the current widget rectangle, so mouse positions
    // land in stage coordinates whatever the widget's size.
    return m_scene->stageToTarget(QRectF(rect())).inverted().map(p);
}

QPointF ScenePlayer::stageToWidget(const QPointF& p) const
{
    return m_scene->stageToTarget(QRectF(rect())).map(p);
}

void ScenePlayer::sceneChanged(const QRectF& stageRect)
{
    // An empty region from the cache means repaint the whole widget.
    const QRegion r = m_cache.stageChanged(stageRect);
    if (r.isEmpty())
        update();
    else
        update(r);
}

void ScenePlayer::paintEvent(QPaintEvent* e)
{
    // True until a paint of the current movie covers the whole widget.
    const bool first = m_drawnMovie != m_scene->movieSerial();
    if (first)
        Scene::logStep(m_scene->isEmpty() ? "paintEmpty" : "paint");
    QPainter p(this);
    m_cache.paint(&p, rect(), e->rect(), devicePixelRatioF());
    // Only a non-empty scene painted over the entire widget counts as drawn; partial paints leave
    // first set, so the next paint logs again.
    if (first && !m_scene->isEmpty() && (QRegion(rect()) - e->region()).isEmpty()) {
        m_drawnMovie = m_scene->movieSerial();
        m_scene->logDrawn();
        // Qt puts the painted pixels on the screen before it looks at timers.
        QTimer::singleShot(0, this, [] { Scene::logStep("onScreen"); });
    }
}

void ScenePlayer::updateCursor(const QPointF& stagePoint)
{
    const Qt::CursorShape shape = m_scene->cursorAt(stagePoint);
    // setCursor is called only when the shape changes, not on every mouse move.
    if (shape != m_cursor) {
        m_cursor = shape;
        setCursor(shape);
    }
}

void ScenePlayer::mousePressEvent(QMouseEvent* e)
{
    // Only the left button presses and releases reach the scene; other buttons are ignored.
    if (e->button() != Qt::LeftButton)
        return;
    const QPointF p = widgetToStage(e->position());
    m_scene->mousePress(p);
    updateCursor(p);
}

void ScenePlayer::mouseMoveEvent(QMouseEvent* e)
{
    const QPointF p = widgetToStage(e->position());
    m_scene->mouseMove(p);
    updateCursor(p);
}

void ScenePlayer::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const QPointF p = widgetToStage(e->position());
    // The command handler may change or close the window.
    QPointer<ScenePlayer> self(this);
    m_scene->mouseRelease(p);
    if (self)
        updateCursor(p);
}

void ScenePlayer::hideEvent(QHideEvent*)
{
    // Ends any drag under way, so a hidden player keeps no clip held.
    m_scene->cancelDrag();
    // A hidden player holds no pictures; showing it draws them again.
    m_cache.release();
}
