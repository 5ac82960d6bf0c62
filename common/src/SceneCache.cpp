// SPDX-License-Identifier: GPL-3.0-or-later
#include "SceneCache.h"

#include "Scene.h"

#include <QPainter>
#include <cmath>
#ifdef __GLIBC__
#include <malloc.h>
#endif

QImage scenePicture(const QSize& size, QImage::Format format)
{
    QImage image(size, format);
    image.fill(Qt::transparent);
    return image;
}

void giveBackFreedMemory()
{
#ifdef __GLIBC__
    // Freed pictures are large: the allocator would keep their pages.
    malloc_trim(0);
#endif
}

SceneCache::SceneCache(Scene* scene) : m_scene(scene) {}

QRect SceneCache::toDevice(const QRectF& stageRect) const
{
    const QRectF logical = m_scene->stageToTarget(QRectF(m_target)).mapRect(stageRect);
    // A clip moved or scaled far off the stage: cut to a box far larger than
    // any image, so that whole pixels and the margin below cannot overflow.
    const QRectF device = QRectF((logical.x() - m_target.x()) * m_dpr, (logical.y() - m_target.y()) * m_dpr,
                                 logical.width() * m_dpr, logical.height() * m_dpr) &
                          QRectF(-1e7, -1e7, 2e7, 2e7);
    const int margin = int(std::ceil(2 * m_dpr));  // antialiased edges
    return device.toAlignedRect().adjusted(-margin, -margin, margin, margin);
}

QRect SceneCache::toLogical(const QRect& deviceRect) const
{
    if (deviceRect.isEmpty())
        return {};
    const QRectF r(deviceRect.x() / m_dpr + m_target.x(), deviceRect.y() / m_dpr + m_target.y(),
                   deviceRect.width() / m_dpr, deviceRect.height() / m_dpr);
    return r.toAlignedRect();
}

void SceneCache::addDirty(const QRect& deviceRect)
{
    m_dirty += deviceRect;
    if (m_dirty.rectCount() > 24)
        m_dirty = m_dirty.boundingRect();
}

QRect SceneCache::stageChanged(const QRectF& stageRect)
{
    if (m_target.isEmpty() || m_all || stageRect.isEmpty()) {
        m_all = true;
        m_spriteValid = false;
        m_dragPath = m_scene->draggedClip();
        return {};
    }
    const QRect area = toDevice(stageRect);
    const QString dragged = m_scene->draggedClip();
    if (dragged != m_dragPath) {
        // A drag begins or ends: the stage under the clip is drawn again
        // without it (or with it, back home).
        const QRect oldSprite = m_spriteValid ? spriteArea() : QRect();
        addDirty(area);
        m_dragPath = dragged;
        m_spriteValid = false;
        if (!dragged.isEmpty())
            renderSprite();
        return toLogical(area | oldSprite | (m_spriteValid ? spriteArea() : QRect()));
    }
    if (!dragged.isEmpty() && m_spriteValid) {
        const QRect before = spriteArea();
        const QTransform now = m_scene->clipTransform(dragged);
        const bool sameShape = qFuzzyCompare(now.m11(), m_spriteWorld.m11()) &&
                               qFuzzyCompare(now.m12() + 1, m_spriteWorld.m12() + 1) &&
                               qFuzzyCompare(now.m21() + 1, m_spriteWorld.m21() + 1) &&
                               qFuzzyCompare(now.m22(), m_spriteWorld.m22());
        const QTransform t = m_scene->stageToTarget(QRectF(m_target));
        const QPointF moved = (t.map(QPointF(now.dx(), now.dy())) -
                               t.map(QPointF(m_spriteWorld.dx(), m_spriteWorld.dy()))) * m_dpr;
        const QPoint whole(int(std::lround(moved.x())), int(std::lround(moved.y())));
        const bool isWhole = std::abs(moved.x() - whole.x()) < 0.01 && std::abs(moved.y() - whole.y()) < 0.01;
        if (sameShape && isWhole && whole != m_spriteOffset) {
            // The clip moved: only its image moves.
            m_spriteOffset = whole;
            return toLogical(before | spriteArea());
        }
        // Something else changed: the stage there, and the clip when it may be touched.
        addDirty(area);
        if (!sameShape || !isWhole || area.intersects(before)) {
            renderSprite();
            return toLogical(area | before | spriteArea());
        }
        return toLogical(area);
    }
    addDirty(area);
    return toLogical(area);
}

void SceneCache::renderSprite()
{
    m_spriteValid = false;
    m_sprite = QImage();
    if (m_dragPath.isEmpty() || m_target.isEmpty())
        return;
    m_spriteWorld = m_scene->clipTransform(m_dragPath);
    m_spriteOffset = QPoint();
    const QRect limit = QRect(QPoint(0, 0), m_image.size()).adjusted(-4000, -4000, 4000, 4000);
    m_spriteRect = toDevice(m_scene->clipBounds(m_dragPath)).intersected(limit);
    m_spriteValid = true;
    if (m_spriteRect.isEmpty())
        return;
    m_sprite = scenePicture(m_spriteRect.size(), QImage::Format_ARGB32_Premultiplied);
    QPainter p(&m_sprite);
    p.translate(-m_spriteRect.topLeft());
    p.scale(m_dpr, m_dpr);
    p.translate(-m_target.topLeft());
    m_scene->compose(&p, QRectF(m_target), QRectF(toLogical(m_spriteRect)), Scene::Layer::DraggedOnly);
}

void SceneCache::renderShapes(const QRegion& deviceRegion)
{
    QPainter p(&m_shapes);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& r : deviceRegion)
        p.fillRect(r, Qt::transparent);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setClipRegion(deviceRegion);
    p.scale(m_dpr, m_dpr);
    p.translate(-m_target.topLeft());
    m_scene->compose(&p, QRectF(m_target), QRectF(toLogical(deviceRegion.boundingRect())), Scene::Layer::Shapes);
    m_shapesDragPath = m_scene->draggedClip();
}

void SceneCache::drawBackgroundAndShapes(const QRegion& deviceRegion)
{
    // Same-size images one to one: Qt's plain blend, no transform.
    QPainter p(&m_image);
    const QColor background = m_scene->backgroundColour();
    for (const QRect& r : deviceRegion) {
        p.fillRect(r, background);
        p.drawImage(r.topLeft(), m_shapes, r);
    }
}

// Draws the region again.  The picture of the shapes is made the first time
// only the background changes, and kept up to date from then on; until then a
// region is composed straight into the image.
void SceneCache::render(const QRegion& deviceRegion, bool backgroundOnly)
{
    const bool shapesGood = m_shapesValid && m_shapes.size() == m_image.size() &&
                            m_shapesDragPath == m_scene->draggedClip();
    m_background = m_scene->backgroundColour();
    m_drawnSerial = m_scene->drawingSerial();
    if (backgroundOnly) {
        if (!shapesGood) {
            m_shapes = scenePicture(m_image.size(), QImage::Format_ARGB32_Premultiplied);
            m_shapesValid = !m_shapes.isNull();
            renderShapes(QRegion(QRect(QPoint(0, 0), m_image.size())));
        }
        drawBackgroundAndShapes(deviceRegion);
        return;
    }
    if (shapesGood) {
        renderShapes(deviceRegion);
        drawBackgroundAndShapes(deviceRegion);
        return;
    }
    m_shapes = QImage();
    m_shapesValid = false;
    QPainter p(&m_image);
    p.setClipRegion(deviceRegion);
    p.scale(m_dpr, m_dpr);
    p.translate(-m_target.topLeft());
    m_scene->compose(&p, QRectF(m_target), QRectF(toLogical(deviceRegion.boundingRect())),
                     Scene::Layer::WithoutDragged);
}

void SceneCache::paint(QPainter* painter, const QRect& target, const QRect& exposed, qreal dpr)
{
    if (target != m_target || dpr != m_dpr || m_image.isNull()) {
        m_target = target;
        m_dpr = dpr;
        m_image = scenePicture(QSizeF(target.size() * dpr).toSize(), QImage::Format_RGB32);
        m_all = true;
        m_shapesValid = false;
        m_background = QColor();
    }
    if (m_image.isNull())
        return;
    const QRect whole(QPoint(0, 0), m_image.size());
    if (m_all) {
        m_all = false;
        m_dirty = QRegion();
        const bool sameShapes = m_background.isValid() && m_drawnSerial == m_scene->drawingSerial();
        if (!sameShapes)
            m_shapesValid = false;
        const bool backgroundOnly = sameShapes && (m_shapesValid || m_background != m_scene->backgroundColour());
        render(QRegion(whole), backgroundOnly);
        m_dragPath = m_scene->draggedClip();
        renderSprite();
    } else if (!m_dirty.isEmpty()) {
        const QRegion dirty = m_dirty & QRegion(whole);
        m_dirty = QRegion();
        if (!dirty.isEmpty())
            render(dirty, false);
    }
    if (m_scene->draggedClip() != m_dragPath) {
        // A drag that began without a change reported.
        m_dragPath = m_scene->draggedClip();
        renderSprite();
    }
    // Copy device pixels one to one.
    const QRectF exposedDevice((exposed.x() - target.x()) * dpr, (exposed.y() - target.y()) * dpr,
                               exposed.width() * dpr, exposed.height() * dpr);
    const QRect area = exposedDevice.toAlignedRect() & whole;
    if (area.isEmpty())
        return;
    auto toPainter = [&](const QRect& device) {
        return QRectF(device.x() / dpr + target.x(), device.y() / dpr + target.y(), device.width() / dpr,
                      device.height() / dpr);
    };
    painter->drawImage(toPainter(area), m_image, QRectF(area));
    if (m_spriteValid && !m_sprite.isNull()) {
        const QRect at = spriteArea();
        const QRect part = at & area;
        if (!part.isEmpty())
            painter->drawImage(toPainter(part), m_sprite, QRectF(part.translated(-at.topLeft())));
    }
}

void SceneCache::release()
{
    m_image = QImage();
    m_shapes = QImage();
    m_shapesValid = false;
    m_background = QColor();
    m_sprite = QImage();
    m_spriteValid = false;
    m_dirty = QRegion();
    m_all = true;
    m_scene->releaseImages();
    giveBackFreedMemory();
}
