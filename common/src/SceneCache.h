// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QRegion>
#include <QString>
#include <QTransform>

class QPainter;
class Scene;

// Keeps a scene drawn in an image the size of the player, so a repaint is a
// copy and a change redraws only its own area.  A dragged clip is kept in
// an image of its own that moves over the stage: a drag step redraws nothing.
class SceneCache
{
public:
    explicit SceneCache(Scene* scene) : m_scene(scene) {}

    // Takes the scene's changed() rectangle; gives the area of the target to
    // repaint (a null rectangle: everything).
    QRect stageChanged(const QRectF& stageRect);

    // Paints the exposed part of target (logical pixels) from the cache,
    // redrawing what changed first.
    void paint(QPainter* painter, const QRect& target, const QRect& exposed, qreal dpr);

    // Forgets everything drawn.
    void invalidate() { m_all = true; }

private:
    QRect toTarget(const QRectF& stageRect) const;
    void startDrag(const QString& path);
    void renderSprite();
    void addDirty(const QRect& r);
    QRect spriteArea() const;

    Scene* m_scene;
    QImage m_image;
    QRect m_target;
    qreal m_dpr = 1;
    bool m_all = true;
    QRegion m_dirty;

    // The dragged clip
    QString m_dragPath;
    QImage m_sprite;
    QRect m_spriteRect;          // where the sprite was drawn (target coordinates)
    QPointF m_spriteOffset;      // how far it has moved since
    QTransform m_spriteWorld;    // the clip's transform when drawn
    bool m_spriteValid = false;
};
