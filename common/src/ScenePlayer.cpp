// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScenePlayer.h"

#include <QMouseEvent>
#include <QPainter>

ScenePlayer::ScenePlayer(QWidget* parent) : QWidget(parent), m_scene(new Scene(this))
{
    connect(m_scene, &Scene::FSCommand, this, &ScenePlayer::FSCommand);
    connect(m_scene, &Scene::changed, this, [this] { update(); });
    setMouseTracking(true);
}

QPointF ScenePlayer::widgetToStage(const QPointF& p) const
{
    return m_scene->stageToTarget(QRectF(rect())).inverted().map(p);
}

QPointF ScenePlayer::stageToWidget(const QPointF& p) const
{
    return m_scene->stageToTarget(QRectF(rect())).map(p);
}

void ScenePlayer::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    m_scene->paint(&p, QRectF(rect()));
}

void ScenePlayer::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        m_scene->mousePress(widgetToStage(e->position()));
}

void ScenePlayer::mouseMoveEvent(QMouseEvent* e)
{
    m_scene->mouseMove(widgetToStage(e->position()));
}

void ScenePlayer::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        m_scene->mouseRelease(widgetToStage(e->position()));
}
