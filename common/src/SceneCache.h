// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QString>
#include <QTransform>

class QPainter;
class Scene;

// A transparent image for a scene's pictures.
QImage scenePicture(const QSize& size, QImage::Format format);
// Hands the memory of freed pictures back to the system.
void giveBackFreedMemory();

// Keeps a scene drawn in an image the size of the player, so a repaint is a
// copy and a change redraws only its own area, composed from the images the
// scene keeps of its clips.  A dragged clip is kept in
// an image of its own that moves over the stage: a drag step redraws nothing.
// The images are kept in device pixels, so nothing is resampled on screens
// with fractional scaling.
class SceneCache
{
public:
    explicit SceneCache(Scene* scene);

    // Takes the scene's changed() rectangle; gives the area of the target to
    // repaint (a null rectangle: everything).
    QRect stageChanged(const QRectF& stageRect);

    // Paints the exposed part of target (logical pixels) from the cache,
    // redrawing what changed first.
    void paint(QPainter* painter, const QRect& target, const QRect& exposed, qreal dpr);

    // Draws the whole image again, from the kept picture of the shapes when
    // the drawing did not change since it was made.
    void invalidate() { m_all = true; }
    // Forgets everything drawn, the picture of the shapes too: the next paint
    // composes every clip again.
    void invalidateShapes() { m_all = true; m_shapesValid = false; }
    // Forgets everything drawn and frees the images, the clips' too (a hidden
    // player); the next paint draws them again.
    void release();

private:
    QRect toDevice(const QRectF& stageRect) const;   // device pixels of the image
    QRect toLogical(const QRect& deviceRect) const;  // target coordinates
    void renderSprite();
    void addDirty(const QRect& deviceRect);
    QRect spriteArea() const { return m_spriteRect.translated(m_spriteOffset); }
    void render(const QRegion& deviceRegion, bool backgroundOnly);
    void renderShapes(const QRegion& deviceRegion);
    void drawBackgroundAndShapes(const QRegion& deviceRegion);

    Scene* m_scene;
    QImage m_image;              // device pixels, (0, 0) at the target's corner
    QRect m_target;
    qreal m_dpr = 1;
    bool m_all = true;
    QRegion m_dirty;             // device pixels

    // Everything but the background and the dragged clip, on transparent: a
    // new background colour is a fill and one copy of it.
    QImage m_shapes;
    bool m_shapesValid = false;
    quint64 m_drawnSerial = 0;   // Scene::drawingSerial() when the image was drawn
    QColor m_background;         // the background the image was drawn on
    QString m_shapesDragPath;    // the clip left out

    // The dragged clip
    QString m_dragPath;
    QImage m_sprite;
    QRect m_spriteRect;          // device pixels, where it was drawn
    QPoint m_spriteOffset;       // device pixels moved since
    QTransform m_spriteWorld;    // the clip's transform when drawn
    bool m_spriteValid = false;
};
