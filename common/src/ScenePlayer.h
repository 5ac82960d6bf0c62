// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Scene.h"
#include "SceneCache.h"
#include <QWidget>

// The window control that shows a Scene and turns mouse events into the scene's
// clicks and drags.  The movie operations are forwarded to the scene, so a
// window can use the player as it would the movie control itself.  The stage
// is fitted into the widget keeping its proportions; only what changed is
// repainted.
class ScenePlayer : public QWidget
{
    Q_OBJECT
public:
    explicit ScenePlayer(QWidget* parent = nullptr);

    Scene* scene() const { return m_scene; }

    void setMovie(const QString& path) { m_scene->setMovie(path); }
    QString movie() const { return m_scene->movie(); }
    void SetVariable(const QString& n, const QString& v) { m_scene->SetVariable(n, v); }
    void TSetProperty(const QString& c, int p, const QString& v) { m_scene->TSetProperty(c, p, v); }
    void TGotoFrame(const QString& c, int f) { m_scene->TGotoFrame(c, f); }
    void GotoFrame(int f) { m_scene->GotoFrame(f); }
    void setBGColor(const QString& rrggbb) { m_scene->setBGColor(rrggbb); }

    QPointF widgetToStage(const QPointF& p) const;
    QPointF stageToWidget(const QPointF& p) const;

    QSize sizeHint() const override;

signals:
    void FSCommand(const QString& command, const QString& args);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    void sceneChanged(const QRectF& stageRect);
    void updateCursor(const QPointF& stagePoint);
    Scene* m_scene;
    SceneCache m_cache;
    Qt::CursorShape m_cursor = Qt::ArrowCursor;
    quint64 m_drawnMovie = 0;    // the movie whose whole stage was painted (Scene::movieSerial())
};
