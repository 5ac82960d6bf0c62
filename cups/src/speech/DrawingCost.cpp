// SPDX-License-Identifier: GPL-3.0-or-later
#include "DrawingCost.h"

#include <QPaintEngine>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPen>
#include <QPolygonF>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace {

// Measured on the raster engine of Qt 6.4 (see the character benchmark).
constexpr double kPerCell = 12;            // an outline cell made
constexpr double kPoolCells = 120;         // outline cells the raster pool holds at once
constexpr double kPerEdgeAndBand = 0.5;    // an edge looked at for one band
constexpr double kPerEdge = 300;           // an edge of a fill's outline
constexpr double kPerPixel = 1.5;          // a pixel filled, blended
constexpr double kPerShape = 500;          // a shape, whatever its size
constexpr double kPerState = 100;          // a change of the painter's state
constexpr double kPerThinPixel = 55;       // a pixel of a thin (cosmetic) stroke
constexpr double kPerThinSegment = 90;     // a segment of a thin stroke
constexpr double kPerStrokeSegment = 2500; // a segment of a wide stroke, outlined
constexpr double kPerDash = 20000;         // a dash of a dashed stroke
constexpr double kMaxDashes = 20000;       // more dashes than this are too many to draw

double manhattan(QPointF a, QPointF b)
{
    return std::abs(b.x() - a.x()) + std::abs(b.y() - a.y());
}

} // namespace

class DrawingCostEngine : public QPaintEngine
{
public:
    DrawingCostEngine(QSize size, double limit)
        : QPaintEngine(QPaintEngine::AllFeatures), m_device(QPointF(0, 0), QSizeF(size)), m_limit(limit)
    {
    }

    double cost() const { return m_cost; }
    bool overLimit() const { return m_cost > m_limit; }

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState& state) override
    {
        const QPaintEngine::DirtyFlags f = state.state();
        if (f & DirtyTransform)
            m_transform = state.transform();
        if (f & DirtyPen)
            m_pen = state.pen();
        if (f & DirtyBrush)
            m_brush = state.brush();
        add(kPerState);
    }

    void drawPath(const QPainterPath& path) override { shape(path, true); }

    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
    {
        if (count <= 0 || overLimit())
            return;
        QPainterPath p;
        p.addPolygon(QPolygonF(QList<QPointF>(points, points + count)));
        if (mode != PolylineMode)
            p.closeSubpath();
        shape(p, mode != PolylineMode);
    }
    void drawPolygon(const QPoint* points, int count, PolygonDrawMode mode) override
    {
        QList<QPointF> f;
        f.reserve(count);
        for (int i = 0; i < count; ++i)
            f << QPointF(points[i]);
        drawPolygon(f.constData(), count, mode);
    }

    void drawRects(const QRectF* rects, int count) override
    {
        for (int i = 0; i < count && !overLimit(); ++i) {
            QPainterPath p;
            p.addRect(rects[i]);
            shape(p, true);
        }
    }
    void drawRects(const QRect* rects, int count) override
    {
        for (int i = 0; i < count && !overLimit(); ++i) {
            const QRectF r(rects[i]);
            drawRects(&r, 1);
        }
    }

    void drawEllipse(const QRectF& r) override
    {
        QPainterPath p;
        p.addEllipse(r);
        shape(p, true);
    }
    void drawEllipse(const QRect& r) override { drawEllipse(QRectF(r)); }

    void drawLines(const QLineF* lines, int count) override
    {
        for (int i = 0; i < count && !overLimit(); ++i) {
            QPainterPath p(lines[i].p1());
            p.lineTo(lines[i].p2());
            shape(p, false);
        }
    }
    void drawLines(const QLine* lines, int count) override
    {
        for (int i = 0; i < count && !overLimit(); ++i) {
            const QLineF l(lines[i]);
            drawLines(&l, 1);
        }
    }

    void drawPoints(const QPointF* points, int count) override
    {
        add(kPerShape * count);
    }
    void drawPoints(const QPoint* points, int count) override { add(kPerShape * count); }

    void drawPixmap(const QRectF& r, const QPixmap&, const QRectF&) override { picture(r); }
    void drawImage(const QRectF& r, const QImage&, const QRectF&, Qt::ImageConversionFlags) override
    {
        picture(r);
    }
    void drawTiledPixmap(const QRectF& r, const QPixmap&, const QPointF&) override { picture(r); }

private:
    void add(double c)
    {
        if (!overLimit())
            m_cost += c;
    }

    // The largest stretch of the transform (its scale for a stroke's width).
    double stretch() const
    {
        const double a = m_transform.m11(), b = m_transform.m12(), c = m_transform.m21(), d = m_transform.m22();
        // Largest singular value of [[a, b], [c, d]].
        const double s = a * a + b * b + c * c + d * d;
        const double det = a * d - b * c;
        const double root = std::sqrt(std::max(0.0, s * s / 4 - det * det));
        return std::sqrt(std::max(0.0, s / 2 + root));
    }

    // A point on the device, held to its edges (the raster engine clips the
    // outline to them, walking the edge instead).
    QPointF held(QPointF p) const
    {
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
            return m_device.topLeft();
        return QPointF(std::clamp(p.x(), m_device.left(), m_device.right()),
                       std::clamp(p.y(), m_device.top(), m_device.bottom()));
    }

    // A fill of polygons already mapped to the device.  The raster engine
    // makes an outline cell for every pixel an edge crosses.  When the cells
    // do not fit its pool, it splits the device into bands of rows and goes
    // over the whole outline once per band: every edge is looked at, and an
    // edge that reaches into the band is walked along all of its rows.  The
    // pixels filled are at most those of the bounding box, or pixels when
    // given (a stroke's: its length by its width).
    void fillPolygons(const QList<QPolygonF>& polygons, double pixels = -1)
    {
        double edges = 0, cells = 0, rowsSquared = 0;
        QRectF box;
        for (const QPolygonF& poly : polygons) {
            if (poly.isEmpty())
                continue;
            QPointF previous = held(poly.last());
            for (const QPointF& p : poly) {
                const QPointF h = held(p);
                const double rows = std::abs(h.y() - previous.y());
                edges += 1;
                cells += rows + std::abs(h.x() - previous.x()) + 1;
                rowsSquared += rows * rows;
                previous = h;
            }
            box |= poly.boundingRect();
        }
        const double bands = std::max(1.0, cells / kPoolCells);
        const double height = std::max(1.0, m_device.height());
        const QRectF covered = box & m_device;
        double area = covered.isValid() ? covered.width() * covered.height() : 0;
        if (pixels >= 0)
            area = std::min(area, pixels);
        add(kPerCell * (cells + bands / height * rowsSquared) + kPerEdgeAndBand * bands * edges + kPerEdge * edges
            + kPerPixel * area);
    }

    double length(const QList<QPolygonF>& polygons) const
    {
        double total = 0;
        for (const QPolygonF& poly : polygons)
            for (int i = 1; i < poly.size(); ++i)
                total += manhattan(held(poly[i - 1]), held(poly[i]));
        return total;
    }

    static double segments(const QList<QPolygonF>& polygons)
    {
        double n = 0;
        for (const QPolygonF& poly : polygons)
            n += poly.size();
        return n;
    }

    void shape(const QPainterPath& path, bool fillable)
    {
        add(kPerShape);
        if (overLimit() || path.isEmpty())
            return;
        if (fillable && m_brush.style() != Qt::NoBrush)
            fillPolygons(path.toSubpathPolygons(m_transform));
        if (overLimit() || m_pen.style() == Qt::NoPen)
            return;
        const double scale = m_pen.isCosmetic() ? 1.0 : stretch();
        const double width = std::max(m_pen.widthF(), 0.0) * scale;
        const QList<QPolygonF> centre = path.toSubpathPolygons(m_transform);
        const double along = length(centre);
        const double pieces = segments(centre);
        if (width <= 1) {
            add(kPerThinPixel * along + kPerThinSegment * pieces);
            return;
        }
        add(kPerStrokeSegment * pieces);
        if (m_pen.style() != Qt::SolidLine) {
            double pattern = 0;
            for (qreal d : m_pen.dashPattern())
                pattern += std::max<qreal>(d, 0);
            pattern *= width;
            if (pattern <= 0)
                return; // nothing is drawn
            const double dashes = along / pattern * m_pen.dashPattern().size() / 2;
            if (dashes > kMaxDashes) {
                add(m_limit + 1);
                return;
            }
            add(kPerDash * dashes);
        }
        if (overLimit())
            return;
        QPainterPathStroker stroker(m_pen);
        const double pixels = (along + width) * width;
        if (m_pen.isCosmetic()) {
            // The width is on the device: stroke the mapped path.
            QPainterPath mapped;
            for (const QPolygonF& poly : centre)
                mapped.addPolygon(poly);
            fillPolygons(stroker.createStroke(mapped).toSubpathPolygons(), pixels);
        } else {
            fillPolygons(stroker.createStroke(path).toSubpathPolygons(m_transform), pixels);
        }
    }

    void picture(const QRectF& r)
    {
        add(kPerShape);
        const QRectF covered = m_transform.mapRect(r) & m_device;
        if (covered.isValid())
            add(kPerPixel * covered.width() * covered.height());
    }

    QRectF m_device;
    double m_limit;
    double m_cost = 0;
    QTransform m_transform;
    QPen m_pen;
    QBrush m_brush;
};

DrawingCost::DrawingCost(QSize size, double limit)
    : m_size(size), m_engine(std::make_unique<DrawingCostEngine>(size, limit))
{
}

DrawingCost::~DrawingCost() = default;

double DrawingCost::cost() const { return m_engine->cost(); }
bool DrawingCost::overLimit() const { return m_engine->overLimit(); }

QPaintEngine* DrawingCost::paintEngine() const { return m_engine.get(); }

int DrawingCost::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
        return m_size.width();
    case PdmHeight:
        return m_size.height();
    case PdmWidthMM:
        return m_size.width() * 254 / 960;
    case PdmHeightMM:
        return m_size.height() * 254 / 960;
    case PdmNumColors:
        return INT_MAX;
    case PdmDepth:
        return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return 96;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return int(QPaintDevice::devicePixelRatioFScale());
    }
    return 0;
}
