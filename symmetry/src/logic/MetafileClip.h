// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPainterPath>
#include <QRect>
#include <QRegion>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>

class QPainter;

// A device context's clipping region, in picture pixels (a clip stays where
// it was set on the device, whatever the mapping does after): none, the
// whole picture, until a record sets one.
//
// It is kept as Windows keeps it, as the whole pixels of upright rectangles
// (those whose centres they cover), banded from the top down: combining it
// with a rectangle or a region costs in proportion to the rectangles the two
// hold, not to the records that made them.  Only an area that is no such set
// of rectangles (a path selected as the clip, a rectangle a world transform
// turns) is kept as its shape, and clips as that shape.
//
// Shapes of many outline points, or of many crossing edges, are combined as
// their pixels too (as Windows combines every area), and so is the clip
// after, until it is set anew.
//
// Qt clips its painter to a region by laying out every rectangle of the
// region for every row it spans at once: a region of too many rectangles
// for that is handed to it, for each drawing, only as far as the drawing
// reaches, a band of rows at a time.
//
// A clip is copied with each state a metafile saves: what copies share (the
// region, the changes still to be worked out) they share, not copy.
class MetafileClip
{
public:
    // Combined with an area (picture pixels) by a region mode of the
    // graphics interface: 1 and, 2 or, 3 exclusive or, 4 difference, 5 copy;
    // without a clip the picture (and a pixel round it) stands for it.
    // Whether the clip has changed (or may have: areas combined by the same
    // mode one after another are worked out together when the clip is next
    // used, at the cost of what they and the clip hold, not of that times
    // their number): not for another mode, nor where the result would hold
    // more than MostRectangles (the clip stays as it was).
    bool combine(const QPainterPath& with, int mode, const QRect& picture);
    // The same for the whole pixels of a region (a region record's).
    bool combine(const QRegion& with, int mode, const QRect& picture);
    bool operator==(const MetafileClip& other) const;
    // Moved on the picture, by whole pixels (a shape by the amount given);
    // none stays none.  However far a region goes, moved back it is where it
    // was: one moved out of any picture's reach keeps its pixels where they
    // were, with the move aside.  (Combined with another area while out of
    // reach, only its part within reach goes on.)
    void offset(const QPointF& by);
    // Back to none.
    void clear();

    bool isOn() const { return m_on; }
    // The rectangle of pixels the clip lets through when it is one (the
    // picture when there is no clip); none for any other area, an empty
    // region too.
    std::optional<QRect> rectangle(const QRect& picture) const;
    // The pixels the clip lets through as a region; none for a shape (or
    // when there is no clip).
    std::optional<QRegion> region() const;
    // The shape of a clip kept as one (empty otherwise).
    const QPainterPath& shape() const { return m_shape; }

    // Draws within the clip: draw() paints in picture pixels on the painter
    // (its transform reset first), clipped to the clip.  applied says
    // whether the painter clips to the clip already: the clip is set on it
    // again only when not (a region of many parts costs Qt much to set).
    // A region too large for Qt to clip to at once is not left on the
    // painter: for each drawing, only its part within reach (all that the
    // drawing may cover, in picture pixels; the whole picture when not
    // given) is set, once or a band of it at a time, and draw() is called
    // once for each such band (never when the drawing reaches none of the
    // region); a drawing that reaches several bands is drawn on each band's
    // rows as a device of their own (the painter ended and begun again, its
    // render hints kept), so that Qt rasterises it once over the picture's
    // rows, not once a band.
    void paint(QPainter& painter, bool& applied, const std::function<void()>& draw,
               const std::optional<QRectF>& reach = std::nullopt) const;

    // The most rectangles a clip holds (16 bytes each).
    static constexpr int MostRectangles = 1 << 20;
    // The most rectangle rows Qt lays out for a clip set on the painter at
    // once (12 to 16 bytes each).
    static constexpr qint64 MostRowRectangles = qint64(1) << 20;

    // The whole pixels an area covers when it is made of upright rectangles
    // only (a region's) that fill as their union, or as their exclusive or
    // under the odd-even rule; none for any other area.
    static std::optional<QRegion> pixelRegion(const QPainterPath& area);
    // Whether an area's outline costs more to combine with others (or to
    // simplify) than its length: one of more than 2,048 points, or whose
    // edges cross each other more than 1,024 times.  Such an area is
    // combined as its pixels, whatever the mode.
    static bool costlyOutline(const QPainterPath& area);
    // The union of the whole pixels of rectangles, in any order (a region
    // record's rectangles need not be banded); none for more than
    // MostRectangles rectangles, or when it would hold more.
    static std::optional<QRegion> pixelRegion(const QVector<QRectF>& rectangles);

private:
    void settle() const;
    // The region moved as far as offset() has moved it, when that leaves it
    // within reach of the picture.
    void place() const;
    // The region's part within reach of the picture, moved there; the rest
    // let go.
    void keepNear();
    // A box of picture pixels (within reach of the picture) where the
    // region lies before its move aside; none when the region cannot meet
    // it.
    std::optional<QRect> unmoved(const QRect& box) const;
    // The region's pixels within a box of picture pixels (within reach).
    QRegion within(const QRect& box) const;
    bool toPixels(const QRect& picture);
    void setClipOn(QPainter& painter) const;
    static void setRegionOn(QPainter& painter, const QRegion& region);
    // The region's rectangles within an area, cut to it, in the region's
    // order: at the cost of the rows it meets, not of the whole region.
    QVector<QRect> rectanglesWithin(const QRect& area) const;
    // Rectangles in a region's order cut into regions Qt lays out at once.
    static QVector<QRegion> cutIntoBands(const QVector<QRect>& rects);
    const QVector<QRegion>& bands(const QRect& device) const;

    bool m_on = false;
    bool m_isShape = false; // kept as m_shape, not as m_region
    bool m_asPixels = false; // combined as pixels from now on
    qint64 m_outlineWork = 0; // outline points combined since the clip was set
    mutable QRegion m_region;
    QPainterPath m_shape;
    // Areas still to be combined with m_region, all by m_pendingMode, as a
    // chain of links from the last back to the first, which copies of the
    // clip (the states saved) share: an area added links after the last, a
    // copy keeps the link it had, so that a save costs nothing, whatever
    // the clip holds, and a change after it only its own link.
    struct Link;
    mutable std::shared_ptr<Link> m_pending;
    mutable int m_pendingMode = 0;
    // The region's part on the picture cut into bands that Qt clips to at
    // once (made when first drawn through; a player draws on one picture).
    mutable std::optional<QVector<QRegion>> m_bands;
    // How far the region has been moved from where m_region has it, when
    // that would take it out of reach of the picture.
    mutable qint64 m_dx = 0, m_dy = 0;
};
