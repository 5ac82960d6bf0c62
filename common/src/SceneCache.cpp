// SPDX-License-Identifier: GPL-3.0-or-later
#include "SceneCache.h"

#include "Scene.h"

#include <QPainter>
#include <cmath>

QRect SceneCache::toTarget(const QRectF& stageRect) const
{
    const QRect r = m_scene->stageToTarget(QRectF(m_target)).mapRect(stageRect).toAlignedRect();
    return r.adjusted(-2, -2, 2, 2);  // antialiased edges
}

QRect SceneCache::spriteArea() const
{
    return QRectF(QPointF(m_spriteRect.topLeft()) + m_spriteOffset, QSizeF(m_spriteRect.size()))
        .toAlignedRect();
}

void SceneCache::addDirty(const QRect& r)
{
    m_dirty += r;
    if (m_dirty.rectCount() > 24)
        m_dirty = m_dirty.boundingRect();
}

QRect SceneCache::stageChanged(const QRectF& stageRect)
{
    if (m_target.isEmpty() || m_all) {
        m_all = true;
        m_spriteValid = false;
        m_dragPath = m_scene->draggedClip();
        return {};
    }
    if (stageRect.isEmpty()) {
        m_all = true;
        m_spriteValid = false;
        m_dragPath = m_scene->draggedClip();
        return {};
    }
    const QRect area = toTarget(stageRect);
    const QString dragged = m_scene->draggedClip();
    if (dragged != m_dragPath) {
        // A drag begins or ends: the stage under the clip is drawn again
        // without it (or with it, back home).
        const QRect oldSprite = m_spriteValid ? spriteArea() : QRect();
        addDirty(area);
        if (!dragged.isEmpty())
            startDrag(dragged);
        else {
            m_dragPath.clear();
            m_spriteValid = false;
        }
        return area | oldSprite;
    }
    if (!dragged.isEmpty() && m_spriteValid) {
        const QRect before = spriteArea();
        const QTransform now = m_scene->clipTransform(dragged);
        const bool sameShape = qFuzzyCompare(now.m11(), m_spriteWorld.m11()) &&
                               qFuzzyCompare(now.m12() + 1, m_spriteWorld.m12() + 1) &&
                               qFuzzyCompare(now.m21() + 1, m_spriteWorld.m21() + 1) &&
                               qFuzzyCompare(now.m22(), m_spriteWorld.m22());
        const QTransform toTargetT = m_scene->stageToTarget(QRectF(m_target));
        const QPointF moved = toTargetT.map(QPointF(now.dx(), now.dy())) -
                              toTargetT.map(QPointF(m_spriteWorld.dx(), m_spriteWorld.dy()));
        const QPointF device = moved * m_dpr;
        const bool whole = std::abs(device.x() - std::round(device.x())) < 0.01 &&
                           std::abs(device.y() - std::round(device.y())) < 0.01;
        if (sameShape && whole && moved != m_spriteOffset) {
            // The clip moved: only the sprite moves.
            m_spriteOffset = moved;
            return before | spriteArea();
        }
        // Something else changed: the stage there, and the clip when it may be touched.
        addDirty(area);
        if (!sameShape || !whole || area.intersects(before)) {
            renderSprite();
            return area | before | m_spriteRect;
        }
        return area;
    }
    addDirty(area);
    return area;
}

void SceneCache::startDrag(const QString& path)
{
    m_dragPath = path;
    renderSprite();
}

void SceneCache::renderSprite()
{
    m_spriteValid = false;
    if (m_dragPath.isEmpty() || m_target.isEmpty())
        return;
    m_spriteWorld = m_scene->clipTransform(m_dragPath);
    m_spriteOffset = QPointF();
    const QRectF bounds = m_scene->clipBounds(m_dragPath);
    m_spriteRect = toTarget(bounds).intersected(m_target.adjusted(-4000, -4000, 4000, 4000));
    if (m_spriteRect.isEmpty()) {
        m_sprite = QImage();
        m_spriteValid = true;
        return;
    }
    m_sprite = QImage(m_spriteRect.size() * m_dpr, QImage::Format_ARGB32_Premultiplied);
    m_sprite.setDevicePixelRatio(m_dpr);
    m_sprite.fill(Qt::transparent);
    QPainter p(&m_sprite);
    p.translate(-m_spriteRect.topLeft());
    m_scene->paint(&p, QRectF(m_target), QRectF(m_spriteRect), Scene::Layer::DraggedOnly);
    m_spriteValid = true;
}

void SceneCache::paint(QPainter* painter, const QRect& target, const QRect& exposed, qreal dpr)
{
    if (target != m_target || dpr != m_dpr || m_image.isNull()) {
        m_target = target;
        m_dpr = dpr;
        m_image = QImage(target.size() * dpr, QImage::Format_RGB32);
        m_image.setDevicePixelRatio(dpr);
        m_all = true;
    }
    if (m_image.isNull())
        return;
    if (m_all) {
        m_all = false;
        m_dirty = QRegion();
        QPainter p(&m_image);
        p.translate(-target.topLeft());
        m_scene->paint(&p, QRectF(target), QRectF(target), Scene::Layer::WithoutDragged);
        m_dragPath = m_scene->draggedClip();
        if (!m_dragPath.isEmpty())
            renderSprite();
        else
            m_spriteValid = false;
    } else if (!m_dirty.isEmpty()) {
        const QRegion dirty = m_dirty & QRegion(target);
        m_dirty = QRegion();
        QPainter p(&m_image);
        p.translate(-target.topLeft());
        p.setClipRegion(dirty);
        m_scene->paint(&p, QRectF(target), QRectF(dirty.boundingRect()), Scene::Layer::WithoutDragged);
    }
    if (m_scene->draggedClip() != m_dragPath) {
        // A drag that began without a change reported.
        m_dragPath = m_scene->draggedClip();
        renderSprite();
    }
    const QRect area = exposed & target;
    const QRect source((area.topLeft() - target.topLeft()) * dpr, area.size() * dpr);
    painter->drawImage(area, m_image, source);
    if (m_spriteValid && !m_sprite.isNull()) {
        if (spriteArea().intersects(area)) {
            painter->save();
            painter->setClipRect(area);
            painter->drawImage(QPointF(m_spriteRect.topLeft()) + m_spriteOffset, m_sprite);
            painter->restore();
        }
    }
}
