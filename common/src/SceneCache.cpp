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

QSize SceneCache::deviceSize() const
{
    return QSizeF(m_target.size() * m_dpr).toSize();
}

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
        if (!sameShape || !isWhole || area.intersects(before)) {
            renderSprite();
            return toLogical(area | before | spriteArea());
        }
        return toLogical(area);
    }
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
    const QRect limit = QRect(QPoint(0, 0), deviceSize()).adjusted(-4000, -4000, 4000, 4000);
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

void SceneCache::paint(QPainter* painter, const QRect& target, const QRect& exposed, qreal dpr)
{
    if (target != m_target || dpr != m_dpr) {
        m_target = target;
        m_dpr = dpr;
        m_spriteValid = false;
        m_dragPath.clear();
    }
    m_all = false;
    if (target.isEmpty())
        return;
    const QRect whole(QPoint(0, 0), deviceSize());
    if (m_scene->draggedClip() != m_dragPath || (!m_dragPath.isEmpty() && !m_spriteValid)) {
        // A drag that began without a change reported, or a new size.
        m_dragPath = m_scene->draggedClip();
        renderSprite();
    }
    // Device pixels of the exposed area, and the same back in target
    // coordinates, so that composing covers whole device pixels.
    const QRectF exposedDevice((exposed.x() - target.x()) * dpr, (exposed.y() - target.y()) * dpr,
                               exposed.width() * dpr, exposed.height() * dpr);
    const QRect area = exposedDevice.toAlignedRect() & whole;
    if (area.isEmpty())
        return;
    auto toPainter = [&](const QRect& device) {
        return QRectF(device.x() / dpr + target.x(), device.y() / dpr + target.y(), device.width() / dpr,
                      device.height() / dpr);
    };
    painter->save();
    painter->setClipRect(toPainter(area), Qt::IntersectClip);
    m_scene->compose(painter, QRectF(target), toPainter(area), Scene::Layer::WithoutDragged);
    if (m_spriteValid && !m_sprite.isNull()) {
        const QRect at = spriteArea();
        const QRect part = at & area;
        if (!part.isEmpty())
            painter->drawImage(toPainter(part), m_sprite, QRectF(part.translated(-at.topLeft())));
    }
    painter->restore();
}

void SceneCache::release()
{
    m_sprite = QImage();
    m_spriteValid = false;
    m_dragPath.clear();
    m_all = true;
    m_scene->releaseImages();
    giveBackFreedMemory();
}
