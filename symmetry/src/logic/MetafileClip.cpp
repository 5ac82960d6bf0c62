// SPDX-License-Identifier: GPL-3.0-or-later
#include "MetafileClip.h"

#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

namespace {

// Areas of more outline points than this together are combined as pixels
// (a shape filled, its pixels' rows read), not as outlines, whose combining
// costs far more than their length; and so is the clip after, until it is
// set anew.
constexpr qint64 MostOutlineElements = 2048;
// Nor are outlines combined past this many points in all since the clip was
// set (thousands of small shapes cut from it one by one).
constexpr qint64 MostOutlineWork = qint64(1) << 16;
// Nor an outline whose edges cross each other more than this many times:
// Qt's combining (and simplifying) works out every crossing, at some tens
// of microseconds each (a star of 513 points crossing thousands of times:
// seconds).
constexpr qint64 MostCrossings = 1024;
// A region's pixels are kept within this many pixels of the picture's
// corner (far past any picture's, and well within integers): moved
// further, its move is kept aside.
constexpr qint64 Reach = qint64(1) << 29;
// The farthest a region's move aside goes (a file of millions of moves by
// 2^31 units at millions of pixels a unit goes no further than the most
// moves back can undo).
constexpr qint64 FarthestMove = qint64(1) << 61;

qint64 movedBy(qint64 from, double by)
{
    const auto step = qint64(std::clamp(by, double(-FarthestMove), double(FarthestMove)));
    return std::clamp(from + step, -FarthestMove, FarthestMove);
}

// The edges of an upright rectangle, as they stand (a rectangle's right
// edge worked out as its left one and its width may miss the point it was
// made from by a last digit).
struct Edges
{
    double left, top, right, bottom;
};

// The rectangle a polygon outlines (its four corners, the first again or
// not, joined by upright and level sides), its least and greatest
// coordinates; none for any other shape.
std::optional<Edges> rectangleOf(const QPolygonF& p)
{
    if (p.size() != 4 && p.size() != 5) return std::nullopt;
    Edges e{p[0].x(), p[0].y(), p[0].x(), p[0].y()};
    for (const QPointF& corner : p) {
        e.left = std::min(e.left, corner.x());
        e.right = std::max(e.right, corner.x());
        e.top = std::min(e.top, corner.y());
        e.bottom = std::max(e.bottom, corner.y());
    }
    for (qsizetype i = 0; i < p.size(); ++i) {
        const QPointF& corner = p[i];
        const QPointF& next = p[(i + 1) % p.size()];
        if ((corner.x() != e.left && corner.x() != e.right) || (corner.y() != e.top && corner.y() != e.bottom) ||
            (corner.x() != next.x() && corner.y() != next.y()))
            return std::nullopt;
    }
    if (!std::isfinite(e.right - e.left) || !std::isfinite(e.bottom - e.top)) return std::nullopt;
    return e;
}

// The whole pixels a rectangle covers: those whose centres lie in it.
QRect wholePixels(const Edges& box)
{
    // Past any picture's pixels, where a rectangle ends makes no difference:
    // it is kept within reach of whole numbers.
    constexpr double Far = 1e8;
    const double left = std::max(box.left, -Far), right = std::min(box.right, Far);
    const double top = std::max(box.top, -Far), bottom = std::min(box.bottom, Far);
    if (!(left < right && top < bottom)) return QRect();
    const QPoint from(int(std::lround(left)), int(std::lround(top)));
    const QPoint to(int(std::lround(right)), int(std::lround(bottom)));
    return QRect(from, to - QPoint(1, 1));
}

QRect wholePixels(const QRectF& box)
{
    const QRectF upright = box.normalized();
    return wholePixels(Edges{upright.left(), upright.top(), upright.right(), upright.bottom()});
}

// Regions united (or combined by exclusive or) two by two, then the results
// two by two, and so on: each step costs what the two hold, whatever order
// the rectangles come in.  None past MostRectangles.
std::optional<QRegion> merged(QVector<QRegion> parts, bool exclusive)
{
    if (parts.isEmpty()) return QRegion();
    while (parts.size() > 1) {
        QVector<QRegion> next;
        next.reserve((parts.size() + 1) / 2);
        for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
            next.append(exclusive ? parts[i].xored(parts[i + 1]) : parts[i].united(parts[i + 1]));
            if (next.last().rectCount() > MetafileClip::MostRectangles) return std::nullopt;
        }
        if (parts.size() % 2) next.append(parts.last());
        parts = std::move(next);
    }
    return parts.front();
}

// The same pixels as the graphics interface keeps a region, in the fewest
// bands: rectangles that touch in a band joined, and a band joined to the
// one above when it goes on from it with the same columns.  (Qt's union
// puts a region below another after it without joining their bands.)
QRegion coalesced(const QRegion& region)
{
    if (region.rectCount() <= 1) return region;
    QVector<QRect> out;
    out.reserve(region.rectCount());
    qsizetype above = -1; // where the last band begins in out
    const QRect* const end = region.end();
    for (const QRect* band = region.begin(); band != end;) {
        const QRect* after = band;
        while (after != end && after->top() == band->top())
            ++after;
        const qsizetype start = out.size();
        for (const QRect* r = band; r != after; ++r) {
            if (out.size() > start && out.last().right() + 1 >= r->left())
                out.last().setRight(std::max(out.last().right(), r->right()));
            else
                out.append(*r);
        }
        const qsizetype count = out.size() - start;
        bool joins = above >= 0 && start - above == count && out[above].bottom() + 1 == out[start].top();
        for (qsizetype k = 0; joins && k < count; ++k)
            joins = out[above + k].left() == out[start + k].left() && out[above + k].right() == out[start + k].right();
        if (joins) {
            for (qsizetype k = 0; k < count; ++k)
                out[above + k].setBottom(out[start + k].bottom());
            out.resize(start);
        } else {
            above = start;
        }
        band = after;
    }
    QRegion result;
    result.setRects(out.constData(), int(out.size()));
    return result;
}

std::optional<QRegion> mergedRectangles(QVector<QRect> rects, bool exclusive)
{
    if (rects.size() > MetafileClip::MostRectangles) return std::nullopt;
    // From the top down and left to right, as a region keeps them: the
    // first steps join neighbours, a few dozen at a time.
    std::sort(rects.begin(), rects.end(), [](const QRect& a, const QRect& b) {
        return a.top() != b.top() ? a.top() < b.top() : a.left() < b.left();
    });
    constexpr qsizetype Few = 32;
    QVector<QRegion> parts;
    parts.reserve(rects.size() / Few + 1);
    for (qsizetype i = 0; i < rects.size(); i += Few) {
        QRegion part;
        for (qsizetype k = i; k < std::min(i + Few, rects.size()); ++k) {
            if (exclusive)
                part ^= rects[k];
            else
                part += rects[k];
        }
        parts.append(part);
    }
    const std::optional<QRegion> region = merged(std::move(parts), exclusive);
    return region ? std::optional<QRegion>(coalesced(*region)) : std::nullopt;
}

// Rectangles of rows of pixels given from the top down, each row as its
// runs of pixels, [from, to) columns from a box's left: rows alike make one
// band.  None past MostRectangles.
class RowsOfRuns
{
public:
    explicit RowsOfRuns(const QRect& box) : m_box(box) {}
    bool add(const QVector<int>& runs)
    {
        const int y = m_box.top() + m_rows++;
        if (m_rows > 1 && runs == m_previous) {
            for (qsizetype i = m_bandStart; i < m_rects.size(); ++i)
                m_rects[i].setBottom(y);
            return true;
        }
        m_bandStart = m_rects.size();
        for (qsizetype i = 0; i + 1 < runs.size(); i += 2)
            m_rects.append(QRect(m_box.left() + runs[i], y, runs[i + 1] - runs[i], 1));
        m_previous = runs;
        return m_rects.size() <= MetafileClip::MostRectangles;
    }
    QRegion region() const
    {
        QRegion out;
        out.setRects(m_rects.constData(), int(m_rects.size()));
        return out;
    }

private:
    QRect m_box;
    int m_rows = 0;
    QVector<QRect> m_rects;
    QVector<int> m_previous;
    qsizetype m_bandStart = 0;
};

// A shape's edges as they cross rows of a box: where each crosses the first
// row's centre line, how far it goes along a row down, its rows, and +1 down
// or -1 up.
struct ScanEdge
{
    double x, y, slope;
    int first, last, winding;
};

// The pixels whose centres a shape covers by its fill rule, row by row: each
// edge adds its winding to the first pixel right of where it crosses the
// row's centre line, and the windings summed along the row say which pixels
// are in.  At the cost of the rows its edges cross and of the box, whatever
// the shape.
std::optional<QRegion> scannedPixels(QVector<ScanEdge> edges, const QRect& box, Qt::FillRule rule)
{
    std::sort(edges.begin(), edges.end(), [](const ScanEdge& a, const ScanEdge& b) { return a.first < b.first; });
    QVector<int> winding(box.width() + 1);
    QVector<qsizetype> active;
    QVector<int> runs;
    RowsOfRuns rows(box);
    qsizetype next = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        while (next < edges.size() && edges[next].first == y)
            active.append(next++);
        std::fill(winding.begin(), winding.end(), 0);
        const double centre = y + 0.5;
        for (qsizetype i = 0; i < active.size();) {
            const ScanEdge& e = edges[active[i]];
            if (e.last < y) {
                active[i] = active.last();
                active.removeLast();
                continue;
            }
            double x = e.x + (centre - e.y) * e.slope;
            if (std::isnan(x)) x = e.x;
            const double first = std::floor(x - 0.5) + 1;
            const int column = first <= box.left() ? 0 : first > box.right() ? box.width() : int(first) - box.left();
            winding[column] += e.winding;
            ++i;
        }
        runs.clear();
        int sum = 0;
        bool in = false;
        for (int x = 0; x < box.width(); ++x) {
            sum += winding[x];
            const bool now = rule == Qt::OddEvenFill ? (sum & 1) != 0 : sum != 0;
            if (now != in) runs << x;
            in = now;
        }
        if (in) runs << box.width();
        if (!rows.add(runs)) return std::nullopt;
    }
    return rows.region();
}

// Shapes whose edges cross more rows than this in all are filled row by
// row here (scannedPixels), not by Qt, which sorts each row's crossings
// (seconds for a star of thousands of spikes across the picture); below
// it Qt fills them, as it always did.
constexpr qint64 MostRowsCrossedByQt = qint64(1) << 18;

// The pixels whose centres a shape covers (as Qt fills without smoothing),
// within an area.  None past MostRectangles.
std::optional<QRegion> filledPixels(const QPainterPath& shape, const QRect& within)
{
    const QRectF bounds = shape.controlPointRect();
    if (!std::isfinite(bounds.width()) || !std::isfinite(bounds.height())) return QRegion();
    const QRect box = bounds.intersected(QRectF(within)).toAlignedRect().intersected(within);
    if (box.isEmpty()) return QRegion();
    QVector<ScanEdge> edges;
    qint64 crossed = 0;
    for (const QPolygonF& part : shape.toSubpathPolygons()) {
        for (qsizetype i = 0; i < part.size(); ++i) {
            const QPointF a = part[i], b = part[(i + 1) % part.size()];
            if (a.y() == b.y()) continue;
            const double top = std::min(a.y(), b.y()), bottom = std::max(a.y(), b.y());
            const double first = std::max<double>(box.top(), std::ceil(top - 0.5));
            const double last = std::min<double>(box.bottom(), std::ceil(bottom - 0.5) - 1);
            if (!(first <= last)) continue;
            edges.append({a.x(), a.y(), (b.x() - a.x()) / (b.y() - a.y()), int(first), int(last), b.y() > a.y() ? 1 : -1});
            crossed += qint64(last - first) + 1;
        }
    }
    if (crossed > MostRowsCrossedByQt) return scannedPixels(std::move(edges), box, shape.fillRule());
    edges = {};
    QImage mask(box.size(), QImage::Format_Alpha8);
    if (mask.isNull()) return std::nullopt;
    mask.fill(0);
    {
        QPainter p(&mask);
        p.translate(-box.topLeft());
        p.fillPath(shape, Qt::black);
    }
    // Each row's runs.
    RowsOfRuns rows(box);
    QVector<int> runs;
    for (int y = 0; y < box.height(); ++y) {
        const uchar* line = mask.constScanLine(y);
        runs.clear();
        for (int x = 0; x < box.width();) {
            if (!line[x]) {
                ++x;
                continue;
            }
            const int from = x;
            while (x < box.width() && line[x])
                ++x;
            runs << from << x;
        }
        if (!rows.add(runs)) return std::nullopt;
    }
    return rows.region();
}

// Rows of a picture as a device of their own, which a painter draws on in
// the whole picture's coordinates (the device's metrics are the picture's):
// Qt rasterises a shape over the rows of its device only.
class PictureRows : public QPaintDevice
{
public:
    PictureRows(QImage& picture, int top, int rows)
        : m_picture(picture), m_top(top),
          m_rows(picture.scanLine(top), picture.width(), rows, picture.bytesPerLine(), picture.format())
    {
        m_rows.setDotsPerMeterX(picture.dotsPerMeterX());
        m_rows.setDotsPerMeterY(picture.dotsPerMeterY());
        m_rows.setDevicePixelRatio(picture.devicePixelRatio());
    }
    QPaintEngine* paintEngine() const override { return m_rows.paintEngine(); }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return m_picture.width();
        case PdmHeight: return m_picture.height();
        case PdmWidthMM: return m_picture.widthMM();
        case PdmHeightMM: return m_picture.heightMM();
        case PdmNumColors: return m_picture.colorCount();
        case PdmDepth: return m_picture.depth();
        case PdmDpiX: return m_picture.logicalDpiX();
        case PdmDpiY: return m_picture.logicalDpiY();
        case PdmPhysicalDpiX: return m_picture.physicalDpiX();
        case PdmPhysicalDpiY: return m_picture.physicalDpiY();
        case PdmDevicePixelRatio: return int(m_picture.devicePixelRatio());
        case PdmDevicePixelRatioScaled: return int(m_picture.devicePixelRatio() * devicePixelRatioFScale());
        }
        return QPaintDevice::metric(metric);
    }
    QPaintDevice* redirected(QPoint* offset) const override
    {
        if (offset) *offset = QPoint(0, m_top);
        return const_cast<QImage*>(&m_rows);
    }

private:
    const QImage& m_picture;
    int m_top;
    QImage m_rows;
};

QRect deviceRect(const QPainter& painter)
{
    const QPaintDevice* device = painter.device();
    return device ? QRect(0, 0, device->width(), device->height()) : QRect();
}

// How many times an area's edges cross each other (each subpath closed),
// counted up to one past most: the edges from the top down, each against
// those begun above it that reach its rows and columns.
qint64 crossings(const QPainterPath& area, qint64 most)
{
    struct Edge
    {
        QPointF a, b;
        double left, right, top, bottom;
    };
    QVector<Edge> edges;
    for (const QPolygonF& part : area.toSubpathPolygons()) {
        for (qsizetype i = 0; i < part.size(); ++i) {
            const QPointF a = part[i], b = part[(i + 1) % part.size()];
            if (a == b) continue;
            edges.append({a, b, std::min(a.x(), b.x()), std::max(a.x(), b.x()), std::min(a.y(), b.y()),
                          std::max(a.y(), b.y())});
        }
    }
    std::sort(edges.begin(), edges.end(), [](const Edge& e, const Edge& f) { return e.top < f.top; });
    // Which side of a line a point lies on.
    auto side = [](const QPointF& from, const QPointF& to, const QPointF& p) {
        const double cross = (to.x() - from.x()) * (p.y() - from.y()) - (to.y() - from.y()) * (p.x() - from.x());
        return cross > 0 ? 1 : cross < 0 ? -1 : 0;
    };
    qint64 count = 0;
    for (qsizetype i = 0; i < edges.size(); ++i) {
        const Edge& e = edges[i];
        for (qsizetype k = i + 1; k < edges.size() && edges[k].top <= e.bottom; ++k) {
            const Edge& f = edges[k];
            if (f.left > e.right || f.right < e.left) continue;
            if (side(e.a, e.b, f.a) * side(e.a, e.b, f.b) < 0 && side(f.a, f.b, e.a) * side(f.a, f.b, e.b) < 0 &&
                ++count > most)
                return count;
        }
    }
    return count;
}

QPainterPath outlineOf(const QRegion& region)
{
    QPainterPath path;
    for (const QRect& r : region)
        path.addRect(QRectF(r));
    path.setFillRule(Qt::WindingFill);
    return path;
}

} // namespace

// One area of a clip's chain of areas still to be combined (see
// MetafileClip::m_pending), and the links before it.  Every clip holding a
// link holds the same region before the chain (copies of one clip).
struct MetafileClip::Link
{
    std::shared_ptr<Link> before;
    QRegion area;
    qsizetype count = 1; // links up to this one, from the first
    // The region with the areas up to this one combined, once worked out:
    // for this link's last one when it settles, and for a link passed over
    // a second time as clips settle (one a restore brought back, again and
    // again), so that what clips share is worked out once.
    std::optional<QRegion> settled;
    int passed = 0;

    // A long chain let go link by link, not each link in letting go of the
    // one before.
    ~Link()
    {
        std::shared_ptr<Link> next = std::move(before);
        while (next && next.use_count() == 1)
            next = std::move(next->before);
    }
};

std::optional<QRegion> MetafileClip::pixelRegion(const QVector<QRectF>& rectangles)
{
    if (rectangles.size() > MostRectangles) return std::nullopt;
    QVector<QRect> rects;
    rects.reserve(rectangles.size());
    for (const QRectF& r : rectangles)
        if (const QRect pixels = wholePixels(r); !pixels.isEmpty()) rects.append(pixels);
    return mergedRectangles(std::move(rects), false);
}

std::optional<QRegion> MetafileClip::pixelRegion(const QPainterPath& area)
{
    QVector<QRect> rects;
    QPolygonF part;
    int turns = 0; // the way the rectangles turn: 1, -1, or 2 for both
    auto close = [&]() {
        if (part.isEmpty()) return true;
        const std::optional<Edges> box = rectangleOf(part);
        if (!box) return false;
        const QPointF a = part[1] - part[0], b = part[2] - part[1];
        const double cross = a.x() * b.y() - a.y() * b.x();
        if (cross != 0) {
            const int turn = cross > 0 ? 1 : -1;
            turns = turns == 0 || turns == turn ? turn : 2;
        }
        if (const QRect r = wholePixels(*box); !r.isEmpty()) rects.append(r);
        part.clear();
        return true;
    };
    for (int i = 0; i < area.elementCount(); ++i) {
        const QPainterPath::Element e = area.elementAt(i);
        if (e.isCurveTo() || e.type == QPainterPath::CurveToDataElement) return std::nullopt;
        if (e.isMoveTo() && !close()) return std::nullopt;
        part.append(QPointF(e));
    }
    if (!close()) return std::nullopt;
    const bool exclusive = area.fillRule() == Qt::OddEvenFill;
    if (!exclusive && turns == 2) return std::nullopt;
    return mergedRectangles(std::move(rects), exclusive);
}

bool MetafileClip::costlyOutline(const QPainterPath& area)
{
    return area.elementCount() > MostOutlineElements || crossings(area, MostCrossings) > MostCrossings;
}

bool MetafileClip::toPixels(const QRect& picture)
{
    if (m_on && m_isShape) {
        const std::optional<QRegion> filled = filledPixels(m_shape, picture.adjusted(-1, -1, 1, 1));
        if (!filled) return false;
        m_isShape = false;
        m_shape = QPainterPath();
        m_region = *filled;
        m_bands.reset();
    }
    m_asPixels = true;
    return true;
}

bool MetafileClip::combine(const QRegion& with, int mode, const QRect& picture)
{
    if (mode < 1 || mode > 5) return false;
    keepNear();
    if (m_on && m_isShape && mode != 5) {
        if (!m_asPixels && m_shape.elementCount() + 5 * qint64(with.rectCount()) <= MostOutlineElements)
            return combine(outlineOf(with), mode, picture);
        if (!toPixels(picture)) return false;
    }
    if (!(m_on && m_isShape) && mode != 5 && (!m_pending || m_pending->count < MostRectangles)) {
        // Kept to be worked out with those like it that follow.
        if (!m_on) {
            m_on = true;
            m_region = QRegion(picture.adjusted(-1, -1, 1, 1));
        }
        if (m_pendingMode != mode) settle();
        m_pendingMode = mode;
        auto link = std::make_shared<Link>();
        link->area = with;
        link->count = m_pending ? m_pending->count + 1 : 1;
        link->before = std::move(m_pending);
        m_pending = std::move(link);
        m_bands.reset();
        return true;
    }
    settle();
    const QRegion current = m_on && !m_isShape ? m_region : QRegion(picture.adjusted(-1, -1, 1, 1));
    QRegion result;
    switch (mode) {
    case 1: result = current.intersected(with); break;
    case 2: result = current.united(with); break;
    case 3: result = current.xored(with); break;
    case 4: result = current.subtracted(with); break;
    default: result = with; break;
    }
    if (result.rectCount() > MostRectangles) return false;
    const bool changed = !m_on || m_isShape || result != m_region;
    if (mode == 5) {
        m_asPixels = false;
        m_outlineWork = 0;
    }
    m_on = true;
    m_isShape = false;
    m_shape = QPainterPath();
    m_region = result;
    if (changed) m_bands.reset();
    return changed;
}

bool MetafileClip::combine(const QPainterPath& with, int mode, const QRect& picture)
{
    if (mode < 1 || mode > 5) return false;
    keepNear();
    if (!(m_on && m_isShape)) {
        if (const std::optional<QRegion> pixels = pixelRegion(with)) return combine(*pixels, mode, picture);
    }
    settle();
    const qint64 elements =
        (!m_on ? 5 : m_isShape ? m_shape.elementCount() : 5 * qint64(m_region.rectCount())) + with.elementCount();
    if (costlyOutline(with) ||
        (mode != 5 && (m_asPixels || elements > MostOutlineElements || m_outlineWork + elements > MostOutlineWork))) {
        // As pixels: the clip's and the shape's (and so on after), or the
        // shape's alone in the clip's place.
        if (mode != 5 && !toPixels(picture)) return false;
        std::optional<QRegion> pixels = pixelRegion(with);
        if (!pixels) pixels = filledPixels(with, picture.adjusted(-1, -1, 1, 1));
        return pixels && combine(*pixels, mode, picture);
    }
    // A shape: combined as outlines.
    QPainterPath current;
    if (!m_on)
        current.addRect(QRectF(picture.adjusted(-1, -1, 1, 1)));
    else
        current = m_isShape ? m_shape : outlineOf(m_region);
    QPainterPath area;
    switch (mode) {
    case 1: area = current.intersected(with); break;
    case 2: area = current.united(with); break;
    case 3: area = current.united(with).subtracted(current.intersected(with)); break;
    case 4: area = current.subtracted(with); break;
    default: area = with; break;
    }
    // The combined paths keep their own fill rule: a hole cut out by a
    // difference is a hole only as they fill.
    const MetafileClip before = *this;
    m_on = true;
    m_asPixels = false;
    m_outlineWork = mode == 5 ? 0 : m_outlineWork + elements;
    m_bands.reset();
    if (const std::optional<QRegion> pixels = pixelRegion(area)) {
        m_isShape = false;
        m_region = *pixels;
        m_shape = QPainterPath();
    } else {
        m_isShape = true;
        m_region = QRegion();
        m_shape = area;
    }
    return !(*this == before);
}

bool MetafileClip::operator==(const MetafileClip& other) const
{
    // The same path (a region selected again) at once, a path alike at the
    // cost of its length.
    settle();
    other.settle();
    if (m_on != other.m_on) return false;
    if (!m_on) return true;
    if (m_isShape != other.m_isShape) return false;
    if (m_isShape) return m_shape == other.m_shape;
    return m_dx == other.m_dx && m_dy == other.m_dy && m_region == other.m_region;
}

void MetafileClip::offset(const QPointF& by)
{
    if (!m_on) return;
    settle();
    m_bands.reset();
    if (m_isShape) {
        m_shape.translate(by);
        return;
    }
    // By whole pixels, as Windows moves a region on its device.
    const double dx = std::round(by.x()), dy = std::round(by.y());
    if (!std::isfinite(dx) || !std::isfinite(dy) || m_region.isEmpty()) return;
    m_dx = movedBy(m_dx, dx);
    m_dy = movedBy(m_dy, dy);
    place();
}

void MetafileClip::place() const
{
    if (m_dx == 0 && m_dy == 0) return;
    if (m_region.isEmpty()) {
        m_dx = m_dy = 0;
        return;
    }
    const QRect b = m_region.boundingRect();
    if (b.left() + m_dx < -Reach || b.right() + m_dx > Reach || b.top() + m_dy < -Reach || b.bottom() + m_dy > Reach)
        return;
    m_region.translate(int(m_dx), int(m_dy));
    m_dx = m_dy = 0;
    m_bands.reset();
}

std::optional<QRect> MetafileClip::unmoved(const QRect& box) const
{
    const qint64 left = box.left() - m_dx, right = box.right() - m_dx;
    const qint64 top = box.top() - m_dy, bottom = box.bottom() - m_dy;
    if (box.isEmpty() || right < -Reach || left > Reach || bottom < -Reach || top > Reach) return std::nullopt;
    return QRect(QPoint(int(std::max(left, -Reach)), int(std::max(top, -Reach))),
                 QPoint(int(std::min(right, Reach)), int(std::min(bottom, Reach))));
}

QRegion MetafileClip::within(const QRect& box) const
{
    place();
    const std::optional<QRect> own = unmoved(box);
    if (!own) return QRegion();
    // What meets the box lies within it once moved: the move is within
    // integers then.
    return m_dx == 0 && m_dy == 0 ? m_region.intersected(*own)
                                  : m_region.intersected(*own).translated(int(m_dx), int(m_dy));
}

void MetafileClip::keepNear()
{
    place();
    if (m_dx == 0 && m_dy == 0) return;
    m_region = within(QRect(QPoint(int(-Reach), int(-Reach)), QPoint(int(Reach), int(Reach))));
    m_dx = m_dy = 0;
    m_bands.reset();
}

void MetafileClip::clear()
{
    m_on = false;
    m_isShape = false;
    m_asPixels = false;
    m_outlineWork = 0;
    m_region = QRegion();
    m_pending.reset();
    m_pendingMode = 0;
    m_shape = QPainterPath();
    m_bands.reset();
    m_dx = m_dy = 0;
}

std::optional<QRect> MetafileClip::rectangle(const QRect& picture) const
{
    if (!m_on) return picture;
    const std::optional<QRegion> pixels = region();
    if (!pixels || pixels->rectCount() != 1) return std::nullopt;
    return pixels->boundingRect();
}

std::optional<QRegion> MetafileClip::region() const
{
    if (!m_on || m_isShape) return std::nullopt;
    settle();
    if (m_dx == 0 && m_dy == 0) return m_region;
    // Moved out of reach: what is within reach.
    return within(QRect(QPoint(int(-Reach), int(-Reach)), QPoint(int(Reach), int(Reach))));
}

void MetafileClip::settle() const
{
    place();
    if (!m_pending) return;
    const int mode = m_pendingMode;
    // The links from the last back to one worked out already (or to the
    // first), then from the first of them on.
    QVector<Link*> links;
    QRegion region = m_region;
    for (Link* link = m_pending.get(); link; link = link->before.get()) {
        if (link->settled) {
            region = *link->settled;
            break;
        }
        links.append(link);
    }
    std::reverse(links.begin(), links.end());
    // The areas combined by the same mode one after another are combined
    // with each other first (in pairs, then the pairs'), then once with the
    // clip: the intersection of their intersection, the union of their
    // union, less their union, the exclusive or of their exclusive or.
    // More rectangles than a clip holds: those areas change nothing.
    auto combined = [mode](const QRegion& clip, QVector<QRegion> parts) {
        if (parts.isEmpty()) return clip;
        std::optional<QRegion> together;
        if (mode == 1) {
            together = parts.front();
            for (qsizetype i = 1; i < parts.size(); ++i)
                *together &= parts[i];
        } else {
            together = merged(std::move(parts), mode == 3);
        }
        if (!together) return clip;
        QRegion result;
        switch (mode) {
        case 1: result = clip.intersected(*together); break;
        case 2: result = clip.united(*together); break;
        case 3: result = clip.xored(*together); break;
        default: result = clip.subtracted(*together); break;
        }
        return result.rectCount() <= MostRectangles ? result : clip;
    };
    QVector<QRegion> parts;
    for (Link* link : std::as_const(links)) {
        parts.append(link->area);
        if (link->passed++ > 0 && link != links.last()) {
            region = combined(region, std::move(parts));
            parts.clear();
            link->settled = region;
        }
    }
    region = combined(region, std::move(parts));
    m_pending->settled = region;
    m_region = region;
    m_pending.reset();
    m_pendingMode = 0;
    m_bands.reset();
}

void MetafileClip::setClipOn(QPainter& painter) const
{
    if (!m_on) {
        painter.setClipping(false);
    } else if (m_isShape) {
        painter.setClipPath(m_shape);
    } else {
        setRegionOn(painter, bands(deviceRect(painter)).front());
    }
}

void MetafileClip::setRegionOn(QPainter& painter, const QRegion& region)
{
    if (region.rectCount() <= 1)
        painter.setClipRect(region.boundingRect());
    else
        painter.setClipRegion(region);
}

QVector<QRect> MetafileClip::rectanglesWithin(const QRect& area) const
{
    // A region keeps its rectangles in bands from the top down, each band's
    // alike in top and bottom and from left to right: the bands the area's
    // rows meet, and in each the rectangles its columns meet, are found by
    // halving.
    QVector<QRect> out;
    const std::optional<QRect> own = unmoved(area);
    if (!own) return out;
    const QRect* const first = m_region.begin();
    const QRect* const last = m_region.end();
    const QRect* band = std::partition_point(first, last, [&](const QRect& r) { return r.bottom() < own->top(); });
    while (band != last && band->top() <= own->bottom()) {
        const int top = band->top();
        const QRect* const after = std::partition_point(band, last, [top](const QRect& r) { return r.top() == top; });
        const QRect* r = std::partition_point(band, after, [&](const QRect& r) { return r.right() < own->left(); });
        for (; r != after && r->left() <= own->right(); ++r)
            out.append(r->intersected(*own).translated(int(m_dx), int(m_dy)));
        band = after;
    }
    return out;
}

QVector<QRegion> MetafileClip::cutIntoBands(const QVector<QRect>& rects)
{
    // Cut so that each band's rows times its rectangles stay within what Qt
    // lays out at once: a band of the region whole where they do, a band of
    // a few rows of it where its rectangles are too many for its height.
    QVector<QRegion> out;
    QVector<QRect> chunk;
    int chunkTop = 0;
    auto flush = [&]() {
        if (chunk.isEmpty()) return;
        QRegion part;
        part.setRects(chunk.constData(), int(chunk.size()));
        out.append(part);
        chunk.clear();
    };
    const QRect* const end = rects.constData() + rects.size();
    for (const QRect* band = rects.constData(); band != end;) {
        const QRect* after = band;
        while (after != end && after->top() == band->top())
            ++after;
        const qint64 count = after - band;
        const qint64 rows = band->height();
        if (rows * count > MostRowRectangles) {
            flush();
            const int step = int(std::max<qint64>(1, MostRowRectangles / count));
            for (int top = band->top(); top <= band->bottom(); top += step) {
                const int height = std::min(step, band->bottom() + 1 - top);
                for (const QRect* r = band; r != after; ++r)
                    chunk.append(QRect(r->left(), top, r->width(), height));
                flush();
            }
        } else {
            if (!chunk.isEmpty() && qint64(band->bottom() + 1 - chunkTop) * (chunk.size() + count) > MostRowRectangles)
                flush();
            if (chunk.isEmpty()) chunkTop = band->top();
            for (const QRect* r = band; r != after; ++r)
                chunk.append(*r);
        }
        band = after;
    }
    flush();
    return out;
}

const QVector<QRegion>& MetafileClip::bands(const QRect& device) const
{
    if (m_bands) return *m_bands;
    // Only the part on the picture is handed to Qt.
    const QRegion seen = within(device);
    m_bands = seen.rectCount() <= 1 ? QVector<QRegion>{seen}
                                    : cutIntoBands(QVector<QRect>(seen.begin(), seen.end()));
    return *m_bands;
}

void MetafileClip::paint(QPainter& painter, bool& applied, const std::function<void()>& draw,
                         const std::optional<QRectF>& reach) const
{
    painter.setTransform(QTransform());
    settle();
    const QRect device = deviceRect(painter);
    if (!m_on || m_isShape || bands(device).size() == 1) {
        if (!applied) setClipOn(painter);
        applied = true;
        draw();
        return;
    }
    // A region Qt cannot lay out at once is not left on the painter: only
    // its part in the drawing's reach is set, for that drawing alone, band
    // by band (a band within reach as it was cut once).
    applied = false;
    QRect area = device;
    if (reach && std::isfinite(reach->left()) && std::isfinite(reach->top()) && std::isfinite(reach->right()) &&
        std::isfinite(reach->bottom()))
        area &= reach->intersected(QRectF(device)).toAlignedRect().adjusted(-2, -2, 2, 2);
    const QVector<QRegion>& all = bands(device);
    // The bands go from the top down: those above the area are passed over
    // by halving.
    const auto from = std::partition_point(all.begin(), all.end(),
                                           [&](const QRegion& b) { return b.boundingRect().bottom() < area.top(); });
    QVector<const QRegion*> reached;
    for (auto band = from; band != all.end() && band->boundingRect().top() <= area.bottom(); ++band)
        if (band->boundingRect().intersects(area)) reached.append(&*band);
    auto partOf = [&](const QRegion& band) {
        const QRect bounds = band.boundingRect();
        return area.contains(bounds) ? QVector<QRegion>{band} : cutIntoBands(rectanglesWithin(area & bounds));
    };
    auto* picture = painter.device() && painter.device()->devType() == QInternal::Image
                        ? static_cast<QImage*>(painter.device())
                        : nullptr;
    if (reached.size() == 1 || !picture) {
        for (const QRegion* band : std::as_const(reached))
            for (const QRegion& part : partOf(*band)) {
                painter.setTransform(QTransform());
                setRegionOn(painter, part);
                draw();
            }
        return;
    }
    // A drawing across bands is drawn on each band's rows alone: Qt
    // rasterises a shape over all the rows of its device, whatever it is
    // clipped to, and would do so once a band.
    const QPainter::RenderHints hints = painter.renderHints();
    painter.end();
    for (const QRegion* band : std::as_const(reached)) {
        const QRect bounds = band->boundingRect();
        PictureRows rows(*picture, bounds.top(), bounds.height());
        painter.begin(&rows);
        painter.setRenderHints(hints);
        for (const QRegion& part : partOf(*band)) {
            painter.setTransform(QTransform());
            setRegionOn(painter, part);
            draw();
        }
        painter.end();
    }
    painter.begin(picture);
    painter.setRenderHints(hints);
}
