// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QPoint>
#include <QRegion>
#include <QRect>
#include <QString>
#include <QTransform>

#include <vector>

class QPainter;
class Scene;

// A transparent image for a scene's pictures.  With cleared, the image may
// come with any pixels: *cleared tells whether it is transparent already
// (else the caller clears it, on a thread of its own if it likes); memory new
// from the system is then left for the threads that write it to make ready
// (preparePages()).
QImage scenePicture(const QSize& size, QImage::Format format, bool* cleared = nullptr);
// Makes the pages of memory about to be written for the first time (a new
// window's pixels) ready in one go: far quicker than a fault for each page,
// above all in a virtual machine.  Does nothing where the system cannot.
void preparePages(uchar* start, qsizetype bytes);
// Hands the memory of freed pictures back to the system (the allocator's
// free pages a moment later, when the program has an event loop).
void giveBackFreedMemory();
// The parts of area that none of covers covers, as rectangles that do not
// overlap, in rows from top to bottom, left to right in a row.
std::vector<QRect> uncovered(const QRect& area, const std::vector<QRect>& covers);
// Puts n premultiplied ARGB32 pixels of s over those of d, exactly as a
// painter would (source over, the raster engine's rounding), with the widest
// instructions the processor has; simplest: with those every processor of
// its kind has.
void blendPixels(quint32* d, const quint32* s, int n, bool simplest = false);
// Fills region (painter coordinates) with colour.  A large area painted
// straight into an image (a window's backing store) is filled by several
// threads, each on rows of its own: a new window's pixels are slow to touch
// for the first time.
void fillInBands(QPainter* painter, const QRegion& region, const QColor& colour);

// Paints a scene into a target that keeps its pixels between paints (a
// widget's backing store): a change repaints only its own area, composed
// straight into the painter from the images the scene keeps of its clips (the
// background filled, then each clip image that meets the area).  No picture
// of the whole stage is kept.  A dragged clip is kept in an image of its own
// that moves over the stage: a drag step rasterises nothing.  Clip images are
// kept in device pixels, so nothing is resampled on screens with fractional
// scaling.
class SceneCache
{
public:
    explicit SceneCache(Scene* scene);

    // Takes the scene's changed() rectangle; gives the area of the target to
    // repaint (an empty region: everything).  A new background colour alone
    // repaints the target but where opaque pictures were painted.
    QRegion stageChanged(const QRectF& stageRect);

    // Paints the exposed part of target (logical pixels).  The painter's clip
    // may be smaller than exposed, never larger.
    void paint(QPainter* painter, const QRect& target, const QRect& exposed, qreal dpr);

    // The next change repaints everything.  (Nothing but the clip images and
    // the dragged clip is kept: the next paint composes what it covers.)
    void invalidate() { m_all = true; }
    void invalidateShapes() { invalidate(); }
    // Frees the images, the clips' too (a hidden player); the next paint
    // draws them again.
    void release();

private:
    QRect toDevice(const QRectF& stageRect) const;   // device pixels of the target
    QRect toLogical(const QRect& deviceRect) const;  // target coordinates
    QSize deviceSize() const;
    void renderSprite();
    QRegion aroundOpaque() const;
    QRect spriteArea() const { return m_spriteRect.translated(m_spriteOffset); }

    Scene* m_scene;
    QRect m_target;
    qreal m_dpr = 1;
    bool m_all = true;
    bool m_fresh = true;         // the target's pixels may be new (first touched)
    // Where the target shows opaque pictures as last painted (device pixels;
    // the background colour does not show there).  Less is always safe.
    std::vector<QRect> m_opaque;

    // The dragged clip
    QString m_dragPath;
    QImage m_sprite;
    QRect m_spriteRect;          // device pixels, where it was drawn
    QPoint m_spriteOffset;       // device pixels moved since
    QTransform m_spriteWorld;    // the clip's transform when drawn
    bool m_spriteValid = false;
};
