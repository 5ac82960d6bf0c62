// SPDX-License-Identifier: GPL-3.0-or-later
#include "EmfPlayer.h"

#include "Cp1252.h"
#include "EmfFile.h"
#include "MetafileClip.h"
#include "MetafileDrawing.h"
#include "SavedStates.h"
#include "WmfMapping.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

#include <uemf.h>
#include <uemf_safe.h>

namespace {

using namespace MetafileDrawing;

constexpr int MostObjects = 1 << 16;
constexpr qint64 MostPoints = qint64(1) << 24;
constexpr qint64 MostFilledRectangles = qint64(1) << 18;
constexpr quint32 StockObject = 0x80000000u;
constexpr double DefaultFontPixels = 16; // a font of height 0: 12 points on the device

// Text output options.
constexpr quint32 TextOpaque = 0x0002;
constexpr quint32 TextClipped = 0x0004;
constexpr quint32 TextGlyphIndex = 0x0010;
constexpr quint32 TextNoRectangle = 0x0100;
constexpr quint32 TextAdvancesBothWays = 0x2000;

// Raster operations (their ternary index) drawn without reading the picture.
constexpr quint8 SourceCopy = 0xCC;
constexpr quint8 PatternCopy = 0xF0;
constexpr quint8 Blackness = 0x00;
constexpr quint8 Whiteness = 0xFF;

// One record, its fields read at byte offsets; what lies outside it reads as 0.
struct Record
{
    const char* at = nullptr;
    qint64 size = 0;
    quint32 type = 0;

    bool has(qint64 offset, qint64 length) const
    {
        return offset >= 0 && length >= 0 && offset <= size && length <= size - offset;
    }
    quint32 u32(qint64 o) const { return has(o, 4) ? qFromLittleEndian<quint32>(at + o) : 0; }
    qint32 s32(qint64 o) const { return qint32(u32(o)); }
    quint16 u16(qint64 o) const { return has(o, 2) ? qFromLittleEndian<quint16>(at + o) : 0; }
    qint16 s16(qint64 o) const { return qint16(u16(o)); }
    quint8 u8(qint64 o) const { return has(o, 1) ? quint8(at[o]) : 0; }
    float f32(qint64 o) const
    {
        const quint32 bits = u32(o);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return std::isfinite(f) ? f : 0.0f;
    }
    QPointF point(qint64 o) const { return QPointF(s32(o), s32(o + 4)); }
    QPointF point16(qint64 o) const { return QPointF(s16(o), s16(o + 2)); }
    QRectF box(qint64 o) const { return QRectF(point(o), point(o + 8)); }
    QColor colour(qint64 o) const { return QColor(u8(o), u8(o + 1), u8(o + 2)); }
};

struct Pen
{
    bool none = false;
    QColor colour = Qt::black;
    double width = 0;        // logical units; 0 draws one pixel
    bool geometric = false;  // its width is in logical units, however thin
    quint32 style = 0;
    QVector<double> dashes;  // a user style, logical units
};

// A pattern brush's bitmap, its tiles' size on the picture, and which
// pattern made it is (1 for the first).
struct BrushPattern
{
    Dib bitmap;
    QSize tile;
    quint64 serial = 0;
};

struct Brush
{
    enum Kind { None, Solid, Hatched, Pattern } kind = Solid;
    QColor colour = Qt::white;
    int hatch = 0;
    std::shared_ptr<const BrushPattern> pattern;
};

struct Font
{
    QString family;
    int height = 0; // of the characters when negative, of their cells when positive
    int width = 0;
    int escapement = 0;  // tenths of a degree: the baseline
    int orientation = 0; // the characters, in the advanced graphics mode
    int weight = 0;
    bool italic = false, underline = false, strikeOut = false;
    int charset = 1;
};

using Object = std::variant<std::monostate, Pen, Brush, Font>;

// The device context: everything SAVEDC saves.
struct State
{
    WmfMapping mapping;
    QTransform world;
    Pen pen;
    Brush brush;
    Font font;
    QColor textColour = Qt::black;
    QColor groundColour = Qt::white;
    bool opaqueGround = true;
    quint32 textAlign = 0;
    bool winding = false;
    bool counterClockwise = true;
    int rop2 = 13; // copy pen
    double miterLimit = 10;
    QPointF position; // logical units
    MetafileClip clip;
};

QBrush hatchBrush(const QColor& c, int hatch)
{
    static const Qt::BrushStyle hatches[] = {Qt::HorPattern,   Qt::VerPattern,   Qt::FDiagPattern,
                                             Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
    return QBrush(c, hatch >= 0 && hatch < 6 ? hatches[hatch] : Qt::SolidPattern);
}

// The stock objects a file may select without making them.
Object stock(quint32 index)
{
    switch (index) {
    case 0: return Brush{Brush::Solid, Qt::white, 0, {}};
    case 1: return Brush{Brush::Solid, QColor(192, 192, 192), 0, {}};
    case 2: return Brush{Brush::Solid, QColor(128, 128, 128), 0, {}};
    case 3: return Brush{Brush::Solid, QColor(64, 64, 64), 0, {}};
    case 4: return Brush{Brush::Solid, Qt::black, 0, {}};
    case 5: return Brush{Brush::None, Qt::black, 0, {}};
    case 6: return Pen{false, Qt::white, 0, false, 0, {}};
    case 7: return Pen{false, Qt::black, 0, false, 0, {}};
    case 8: return Pen{true, Qt::black, 0, false, 5, {}};
    case 10:
    case 11:
    case 16: {
        Font f;
        f.family = QStringLiteral("monospace");
        return f;
    }
    case 12:
    case 13:
    case 14:
    case 17: {
        Font f;
        f.family = QStringLiteral("sans-serif");
        return f;
    }
    case 18: return Brush{Brush::Solid, Qt::white, 0, {}};
    case 19: return Pen{false, Qt::black, 0, false, 0, {}};
    default: return {};
    }
}

// EXTSELECTCLIPRGN without a region for a mode that needs one: a record
// that changes nothing, which the published checks take for a damaged one
// (they accept no region only for RGN_COPY, which then clears the clip).
bool clipWithoutRegion(const char* record, quint32 size)
{
    return qFromLittleEndian<quint32>(record) == U_EMR_EXTSELECTCLIPRGN && size >= 16 &&
           qFromLittleEndian<quint32>(record + 8) == 0;
}

class Player
{
public:
    Player(const EmfFile& file, const QSize& size) : m_file(file)
    {
        const QRectF area = file.deviceArea();
        m_device = QTransform::fromTranslate(-area.left(), -area.top()) *
                   QTransform::fromScale(size.width() / area.width(), size.height() / area.height());
        const QSizeF dpi = file.devicePixelsPerInch();
        m_state.mapping.setDevicePixelsPerInch(dpi.width(), dpi.height());
        m_image = transparentImage(size);
    }

    QImage play();

private:
    void record(const Record& r);

    // Logical units to picture pixels, as the state now maps them.
    QTransform toPicture() const
    {
        const WmfMapping& m = m_state.mapping;
        const QPointF origin = m.map(QPointF(0, 0));
        return m_state.world * QTransform(m.scaleX(), 0, 0, m.scaleY(), origin.x(), origin.y()) * m_device;
    }
    // Picture pixels per logical unit, on average over the two axes.
    double unitScale() const { return std::sqrt(std::abs(toPicture().determinant())); }

    void clipped(const std::function<void()>& paint, const std::optional<QRectF>& rows = std::nullopt);
    void setClip(const QPainterPath& area, int mode);
    QPen qpen() const;
    QBrush qbrush() const;
    void draw(const QPainterPath& picture, bool fill, bool stroke);
    void shape(const QPainterPath& logical, bool fill, bool stroke);

    void moveTo(const QPointF& p);
    void lineTo(const QPointF& p);
    void bezierTo(const QPointF& c1, const QPointF& c2, const QPointF& p);
    QVector<QPointF> points(const Record& r, qint64 countAt, qint64 pointsAt, bool small, qint64 count) const;
    void poly(const Record& r, bool small);
    void polyPoly(const Record& r, bool small);
    void polyDraw(const Record& r, bool small);
    void arc(const Record& r);
    QPainterPath arcShape(const QRectF& box, const QPointF& start, const QPointF& end, ArcKind kind) const;

    void text(const Record& r, qint64 textAt, bool wide, int graphicsMode);
    void bitmap(const Record& r);
    void blit(const Dib& bitmap, const QRectF& target, const QRectF& source, quint8 rop, double opacity);
    // The patterns made, and the texture of the one used last (one at a
    // time: a large pattern's costs as much as the picture).
    mutable quint64 m_patternsMade = 0;
    mutable struct
    {
        quint64 serial = 0;
        QImage image;
    } m_texture;
    void gradient(const Record& r);
    std::optional<QVector<QRectF>> regionRectangles(const Record& r, qint64 at, qint64 size, qint64 most) const;
    QPainterPath region(const Record& r, qint64 at, qint64 size) const;
    void regionRecord(const Record& r);

    void select(quint32 index);
    Pen makePen(const Record& r) const;
    Brush makeBrush(const Record& r) const;

    const EmfFile& m_file;
    QTransform m_device; // reference device pixels to picture pixels
    QImage m_image;
    QPainter m_painter;
    State m_state;
    SavedStates::Stack<State> m_saved;
    QHash<quint32, Object> m_objects;
    bool m_clipApplied = false;
    bool m_inPath = false;
    QPainterPath m_path; // picture pixels
    bool m_pathReady = false;
    bool m_advancedGraphics = false;
    bool m_rasterGround = false; // pixels left by raster operations on the ground
};

QImage Player::play()
{
    if (m_image.isNull()) return {};
    const QByteArray& bytes = m_file.bytes();
    // Every record checked before any is drawn: a file that fails draws nothing.
    QVector<Record> records;
    for (qint64 at = 0; at + 8 <= bytes.size();) {
        const char* p = bytes.constData() + at;
        const quint32 size = qFromLittleEndian<quint32>(p + 4);
        if (size < 8 || qint64(size) > bytes.size() - at) return {};
        if (!U_emf_record_safe(p) && !clipWithoutRegion(p, size)) return {};
        records.append(Record{p, size, qFromLittleEndian<quint32>(p)});
        at += size;
    }
    m_painter.begin(&m_image);
    m_painter.setRenderHint(QPainter::Antialiasing, true);
    for (const Record& r : std::as_const(records)) {
        if (r.type == U_EMR_EOF) break;
        record(r);
    }
    m_painter.end();
    if (m_rasterGround) {
        // What raster operations left white on the ground is ground still.
        const int width = m_image.width();
        for (int y = 0; y < m_image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(m_image.scanLine(y));
            for (int x = 0; x < width; ++x) {
                if (qAlpha(line[x]) != 254) continue;
                const QRgb c = line[x];
                line[x] = qRed(c) >= 253 && qGreen(c) >= 253 && qBlue(c) >= 253
                              ? 0
                              : qRgba(std::min(255, qRed(c) * 255 / 254), std::min(255, qGreen(c) * 255 / 254),
                                      std::min(255, qBlue(c) * 255 / 254), 255);
            }
        }
    }
    return m_image;
}

// Draws within the clip, in picture pixels (see MetafileClip::paint): paint
// may be called once a band of the clip, as often as it takes.
void Player::clipped(const std::function<void()>& paint, const std::optional<QRectF>& rows)
{
    m_state.clip.paint(m_painter, m_clipApplied, paint, rows);
}

// Combines the clipping region with an area in picture pixels (see MetafileClip).
void Player::setClip(const QPainterPath& area, int mode)
{
    if (m_state.clip.combine(area, mode, m_image.rect())) m_clipApplied = false;
}

QPen Player::qpen() const
{
    const Pen& p = m_state.pen;
    const quint32 style = p.style & 0xF;
    if (p.none || style == 5 || m_state.rop2 == 11) return Qt::NoPen;
    QColor c = p.colour;
    if (m_state.rop2 == 1) c = Qt::black;
    if (m_state.rop2 == 16) c = Qt::white;
    QPen pen(c);
    const double width = p.width * unitScale();
    const bool thin = !p.geometric && p.width <= 1;
    if (thin || !(width >= 1.0) || !std::isfinite(width)) {
        pen.setWidthF(1.0);
        pen.setCosmetic(true); // at least one pixel, as Windows draws it
    } else {
        pen.setWidthF(std::min(width, 32767.0));
    }
    // A pen made by CREATEPEN more than one unit wide is solid, whatever
    // style it was asked for.
    switch (thin || p.geometric ? style : 0) {
    case 1: pen.setStyle(Qt::DashLine); break;
    case 2:
    case 8: pen.setStyle(Qt::DotLine); break;
    case 3: pen.setStyle(Qt::DashDotLine); break;
    case 4: pen.setStyle(Qt::DashDotDotLine); break;
    case 7:
        if (!p.dashes.isEmpty() && p.dashes.size() % 2 == 0) {
            const double w = std::max(p.width, 1.0);
            QVector<qreal> pattern;
            for (const double d : p.dashes)
                pattern.append(std::max(d / w, 0.01));
            pen.setDashPattern(pattern);
        }
        break;
    default: pen.setStyle(Qt::SolidLine); break;
    }
    if (p.geometric) {
        switch (p.style & 0xF00) {
        case 0x100: pen.setCapStyle(Qt::SquareCap); break;
        case 0x200: pen.setCapStyle(Qt::FlatCap); break;
        default: pen.setCapStyle(Qt::RoundCap); break;
        }
        switch (p.style & 0xF000) {
        case 0x1000: pen.setJoinStyle(Qt::BevelJoin); break;
        case 0x2000: pen.setJoinStyle(Qt::MiterJoin); break;
        default: pen.setJoinStyle(Qt::RoundJoin); break;
        }
        pen.setMiterLimit(m_state.miterLimit);
    } else if (!thin) {
        // CREATEPEN's wide pens are geometric ones of the default ends and
        // joins: round, as the Windows metafile player draws them too.
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
    } else {
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
    }
    return pen;
}

QBrush Player::qbrush() const
{
    const Brush& b = m_state.brush;
    if (b.kind == Brush::None || m_state.rop2 == 11) return Qt::NoBrush;
    if (m_state.rop2 == 1) return QBrush(Qt::black);
    if (m_state.rop2 == 16) return QBrush(Qt::white);
    switch (b.kind) {
    case Brush::Hatched: return hatchBrush(b.colour, b.hatch);
    case Brush::Pattern:
        if (!b.pattern) return QBrush(b.colour);
        if (m_texture.serial != b.pattern->serial) {
            m_texture = {};
            m_texture = {b.pattern->serial, patternTexture(b.pattern->bitmap, b.pattern->tile, m_image.size())};
        }
        // No memory for it: nothing rather than another colour.
        return m_texture.image.isNull() ? QBrush(Qt::NoBrush) : QBrush(m_texture.image);
    default: return QBrush(b.colour);
    }
}

// Fills and outlines a shape given in picture pixels.
void Player::draw(const QPainterPath& picture, bool fill, bool stroke)
{
    if (m_state.rop2 == 11) return;
    const QPen p = stroke ? qpen() : QPen(Qt::NoPen);
    // The rows it may reach: a pen's half width, its joins' points too.
    const double reach =
        p.style() == Qt::NoPen || p.isCosmetic() ? 2.0 : p.widthF() * std::max(2.0, p.miterLimit()) + 2.0;
    clipped(
        [&]() {
            if (fill) {
                QPainterPath area = picture;
                area.setFillRule(m_state.winding ? Qt::WindingFill : Qt::OddEvenFill);
                const QBrush b = qbrush();
                if (b.style() != Qt::NoBrush) {
                    // Filled without smoothing, as Windows fills: shapes that meet
                    // (a gradient drawn as bands) leave no seam between them.
                    m_painter.setRenderHint(QPainter::Antialiasing, false);
                    if (m_state.brush.kind == Brush::Hatched && m_state.opaqueGround)
                        m_painter.fillPath(area, m_state.groundColour);
                    m_painter.fillPath(area, b);
                    m_painter.setRenderHint(QPainter::Antialiasing, true);
                }
            }
            if (stroke) strokeOnPicture(m_painter, picture, p, m_image.size());
        },
        picture.controlPointRect().adjusted(-reach, -reach, reach, reach));
}

// A shape in logical units: drawn, or added to the path being built.
void Player::shape(const QPainterPath& logical, bool fill, bool stroke)
{
    const QPainterPath picture = toPicture().map(logical);
    if (m_inPath) {
        m_path.addPath(picture);
        return;
    }
    draw(picture, fill, stroke);
}

void Player::moveTo(const QPointF& p)
{
    m_state.position = p;
    if (m_inPath) m_path.moveTo(toPicture().map(p));
}

void Player::lineTo(const QPointF& p)
{
    if (m_inPath) {
        if (m_path.elementCount() == 0) m_path.moveTo(toPicture().map(m_state.position));
        m_path.lineTo(toPicture().map(p));
    } else {
        QPainterPath line;
        line.moveTo(m_state.position);
        line.lineTo(p);
        draw(toPicture().map(line), false, true);
    }
    m_state.position = p;
}

void Player::bezierTo(const QPointF& c1, const QPointF& c2, const QPointF& p)
{
    const QTransform t = toPicture();
    if (m_inPath) {
        if (m_path.elementCount() == 0) m_path.moveTo(t.map(m_state.position));
        m_path.cubicTo(t.map(c1), t.map(c2), t.map(p));
    } else {
        QPainterPath curve;
        curve.moveTo(m_state.position);
        curve.cubicTo(c1, c2, p);
        draw(t.map(curve), false, true);
    }
    m_state.position = p;
}

QVector<QPointF> Player::points(const Record& r, qint64 countAt, qint64 pointsAt, bool small, qint64 count) const
{
    QVector<QPointF> out;
    const qint64 n = count >= 0 ? count : qint64(r.u32(countAt));
    const int step = small ? 4 : 8;
    if (n <= 0 || n > MostPoints || !r.has(pointsAt, n * step)) return out;
    out.reserve(n);
    for (qint64 i = 0; i < n; ++i)
        out.append(small ? r.point16(pointsAt + i * step) : r.point(pointsAt + i * step));
    return out;
}

// POLYLINE, POLYGON, POLYBEZIER and their -TO kinds, 32 or 16 bits a coordinate.
void Player::poly(const Record& r, bool small)
{
    const QVector<QPointF> pts = points(r, 24, 28, small, -1);
    if (pts.isEmpty()) return;
    const quint32 t = r.type;
    auto is = [t](quint32 a, quint32 b) { return t == a || t == b; };
    if (is(U_EMR_POLYLINETO, U_EMR_POLYLINETO16)) {
        for (const QPointF& p : pts)
            lineTo(p);
        return;
    }
    if (is(U_EMR_POLYBEZIERTO, U_EMR_POLYBEZIERTO16)) {
        for (qsizetype i = 0; i + 2 < pts.size(); i += 3)
            bezierTo(pts[i], pts[i + 1], pts[i + 2]);
        return;
    }
    QPainterPath path;
    path.moveTo(pts[0]);
    if (is(U_EMR_POLYBEZIER, U_EMR_POLYBEZIER16)) {
        for (qsizetype i = 1; i + 2 < pts.size(); i += 3)
            path.cubicTo(pts[i], pts[i + 1], pts[i + 2]);
        if (m_inPath) {
            m_path.addPath(toPicture().map(path));
        } else {
            draw(toPicture().map(path), false, true);
        }
        return;
    }
    for (qsizetype i = 1; i < pts.size(); ++i)
        path.lineTo(pts[i]);
    const bool polygon = is(U_EMR_POLYGON, U_EMR_POLYGON16);
    if (polygon) path.closeSubpath();
    if (m_inPath) {
        m_path.addPath(toPicture().map(path));
        return;
    }
    draw(toPicture().map(path), polygon, true);
}

void Player::polyPoly(const Record& r, bool small)
{
    const qint64 polys = r.u32(24);
    const qint64 total = r.u32(28);
    if (polys <= 0 || polys > MostPoints || total <= 0 || !r.has(32, polys * 4)) return;
    const QVector<QPointF> pts = points(r, 28, 32 + polys * 4, small, total);
    if (pts.isEmpty()) return;
    const bool polygon = r.type == U_EMR_POLYPOLYGON || r.type == U_EMR_POLYPOLYGON16;
    QPainterPath path;
    qint64 at = 0;
    for (qint64 i = 0; i < polys; ++i) {
        const qint64 n = r.u32(32 + i * 4);
        if (n > total - at) break;
        if (n > 0) {
            path.moveTo(pts[at]);
            for (qint64 k = 1; k < n; ++k)
                path.lineTo(pts[at + k]);
            if (polygon) path.closeSubpath();
        }
        at += n;
    }
    if (m_inPath) {
        m_path.addPath(toPicture().map(path));
        return;
    }
    draw(toPicture().map(path), polygon, true);
}

// POLYDRAW: points each with what to do at it.
void Player::polyDraw(const Record& r, bool small)
{
    const QVector<QPointF> pts = points(r, 24, 28, small, -1);
    const qint64 typesAt = 28 + pts.size() * (small ? 4 : 8);
    if (pts.isEmpty() || !r.has(typesAt, pts.size())) return;
    for (qsizetype i = 0; i < pts.size(); ++i) {
        const quint8 kind = r.u8(typesAt + i);
        switch (kind & 6) {
        case 6: moveTo(pts[i]); break;
        case 4:
            if (i + 2 < pts.size()) {
                bezierTo(pts[i], pts[i + 1], pts[i + 2]);
                i += 2;
            }
            break;
        default: lineTo(pts[i]); break;
        }
        if ((kind & 1) && m_inPath) m_path.closeSubpath();
    }
}

QPainterPath Player::arcShape(const QRectF& box, const QPointF& start, const QPointF& end, ArcKind kind) const
{
    // Counter-clockwise (unless set otherwise) on the device; in logical
    // space once a world transform is in use, as the advanced graphics mode
    // draws them.
    const bool ccw = m_advancedGraphics ? m_state.counterClockwise
                                        : logicalCounterClockwise(m_state.counterClockwise, toPicture().determinant());
    return arcPath(box, start, end, ccw, kind);
}

void Player::arc(const Record& r)
{
    const QRectF box = r.box(8).normalized();
    const QPointF start = r.point(24), end = r.point(32);
    switch (r.type) {
    case U_EMR_ARC: shape(arcShape(box, start, end, ArcKind::Arc), false, true); break;
    case U_EMR_CHORD: shape(arcShape(box, start, end, ArcKind::Chord), true, true); break;
    case U_EMR_PIE: shape(arcShape(box, start, end, ArcKind::Pie), true, true); break;
    case U_EMR_ARCTO: {
        const QPainterPath a = arcShape(box, start, end, ArcKind::Arc);
        if (a.elementCount() == 0) return;
        lineTo(a.elementAt(0));
        if (m_inPath) {
            m_path.connectPath(toPicture().map(a));
        } else {
            draw(toPicture().map(a), false, true);
        }
        m_state.position = a.currentPosition();
        break;
    }
    default: break;
    }
}

// A text record's text at textAt (an EMRTEXT), 16 or 8 bits a character.
//
// In the compatible graphics mode the characters stand upright and read
// from left to right whatever the mapping: only the reference point, the
// height and the advances go through it, and the escapement turns the other
// way as seen under a mapping that flips one axis (compatibleBaselineAngle).
// In the advanced mode the text goes through the whole transform, turned by
// its escapement (and each character by its orientation) in logical space.
void Player::text(const Record& r, qint64 textAt, bool wide, int graphicsMode)
{
    if (graphicsMode == 2) m_advancedGraphics = true;
    if (m_state.rop2 == 11) return;
    const QPointF reference = r.point(textAt);
    const qint64 count = r.u32(textAt + 8);
    const qint64 textOffset = r.u32(textAt + 12);
    const quint32 options = r.u32(textAt + 16);
    const bool hasBox = !(options & TextNoRectangle);
    const QRectF box = hasBox ? r.box(textAt + 20).normalized() : QRectF();
    const qint64 advancesOffset = r.u32(textAt + (hasBox ? 36 : 20));
    const QTransform t = toPicture();

    // The opaque rectangle is filled whatever the string, an empty one too:
    // programs paint grounds and gradients so.
    const bool boxed = hasBox && (options & (TextOpaque | TextClipped)) && !box.isEmpty();
    QPainterPath boxArea;
    if (boxed) {
        QPainterPath area;
        area.addRect(box);
        boxArea = t.map(area);
        if (options & TextOpaque) {
            clipped(
                [&]() {
                    m_painter.setRenderHint(QPainter::Antialiasing, false);
                    m_painter.fillPath(boxArea, m_state.groundColour);
                    m_painter.setRenderHint(QPainter::Antialiasing, true);
                },
                boxArea.controlPointRect());
        }
    }

    if (!canDrawText()) return;
    if (count <= 0 || count > (1 << 20) || !r.has(textOffset, count * (wide ? 2 : 1))) return;
    if (options & TextGlyphIndex) return; // the face's own glyph numbers: no characters to draw

    const Font& f = m_state.font;
    const SymbolFace face = symbolFace(f.family, f.charset);
    QVector<quint16> codes;
    codes.reserve(count);
    for (qint64 i = 0; i < count; ++i)
        codes.append(wide ? r.u16(textOffset + 2 * i) : r.u8(textOffset + i));
    QString chars;
    if (face != SymbolFace::None) {
        chars = symbolText(codes, face);
    } else if (wide) {
        chars = QString(reinterpret_cast<const QChar*>(codes.constData()), codes.size());
    } else {
        QByteArray bytes;
        for (const quint16 c : codes)
            bytes.append(char(c));
        chars = Cp1252::decode(bytes);
    }
    if (chars.isEmpty()) return;

    const bool advanced = graphicsMode == 2 || !m_state.world.isIdentity();
    const double escapement = f.escapement / 10.0;
    // Picture pixels per logical unit: across the baseline (the height) and
    // along it (the advances).  In the advanced mode the run is laid out in
    // pixels of the average scale and the transform does the rest.
    const double average = std::sqrt(std::abs(t.determinant()));
    const double angle = advanced ? escapement : compatibleBaselineAngle(escapement, t.determinant());
    const double along = advanced ? average : pixelsPerUnitAlong(t, angle);
    const double across = advanced ? average : pixelsPerUnitAlong(t, angle + 90);
    const double height = std::abs(double(f.height)); // INT_MIN too
    const double deviceScale = std::sqrt(std::abs(m_device.determinant()));
    const double em = height == 0 ? DefaultFontPixels * deviceScale : height * across;
    if (!(em >= 0.5) || !std::isfinite(em) || !(along > 0) || !std::isfinite(along)) return;
    const QString family = face != SymbolFace::None ? symbolFamily(face) : f.family;
    QFont font = fontFor(family, em, f.weight, f.italic, f.underline, f.strikeOut);
    if (f.height > 0) {
        // The height of the characters' cells.
        const QFontMetricsF cell(font);
        font = fontFor(family, em * em / std::max(cell.height(), 1e-3), f.weight, f.italic, f.underline,
                       f.strikeOut);
    }
    if (f.width != 0) {
        const double averageWidth = QFontMetricsF(font).averageCharWidth();
        if (averageWidth > 0) {
            const int stretch =
                int(std::lround(std::clamp(100.0 * std::abs(double(f.width)) * along / averageWidth, 1.0, 4000.0)));
            if (std::abs(stretch - 100) > 2) font.setStretch(stretch);
        }
    }

    TextRun run;
    run.text = chars;
    run.font = font;
    run.align = m_state.textAlign;
    run.colour = m_state.rop2 == 1 ? QColor(Qt::black) : m_state.textColour;
    if (m_state.opaqueGround) run.ground = m_state.groundColour;
    const bool fromCurrent = m_state.textAlign & AlignUpdateCp;
    const QPointF logicalAt = fromCurrent ? m_state.position : reference;
    run.at = t.map(logicalAt);
    run.angle = angle;
    if (advanced) {
        // Run pixels to logical units (turned about the reference point),
        // then through the transform, whatever it mirrors or slants.
        QTransform frame;
        frame.translate(logicalAt.x(), logicalAt.y());
        frame.rotate(-escapement);
        frame.scale(1.0 / average, 1.0 / average);
        run.frame = frame * t;
        run.glyphAngle = (double(f.orientation) - f.escapement) / 10.0; // both may be any 32-bit value
    }
    const int perCharacter = (options & TextAdvancesBothWays) ? 2 : 1;
    if (advancesOffset > 0 && r.has(advancesOffset, count * 4 * perCharacter)) {
        QVector<double> perCode;
        perCode.reserve(count);
        for (qint64 i = 0; i < count; ++i)
            perCode.append(r.s32(advancesOffset + i * 4 * perCharacter) * along);
        run.advances = advancesFor(chars, perCode);
    }

    const TextExtent extent = textExtent(run);
    const double length = extent.length;
    const bool clippedToBox = boxed && (options & TextClipped);
    clipped(
        [&]() {
            m_painter.save();
            if (clippedToBox) m_painter.setClipPath(boxArea, Qt::IntersectClip);
            drawText(m_painter, run, extent);
            m_painter.restore();
        },
        clippedToBox ? extent.reach.intersected(boxArea.controlPointRect().adjusted(-2, -2, 2, 2)) : extent.reach);
    if (fromCurrent) {
        // The current position moves past the text, along the baseline.
        const quint32 h = m_state.textAlign & AlignHorizontal;
        const double by = h == AlignCenter ? 0.0 : h == AlignRight ? -length : length;
        const QPointF moved = runFrame(run).map(QPointF(by, 0));
        bool invertible = false;
        const QTransform back = t.inverted(&invertible);
        if (invertible) m_state.position = back.map(moved);
    }
}

// Draws a bitmap into a rectangle of logical units with a raster operation,
// or blended by its own opacity times the given one.
void Player::blit(const Dib& bitmap, const QRectF& target, const QRectF& source, quint8 rop, double opacity)
{
    if (bitmap.isNull() || target.width() == 0 || target.height() == 0) return;
    const QTransform t = toPicture();
    if (rop == SourceCopy) {
        clipped(
            [&]() {
                m_painter.save();
                m_painter.setTransform(t);
                m_painter.setOpacity(std::clamp(opacity, 0.0, 1.0));
                m_painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
                drawDib(m_painter, target, bitmap, source);
                m_painter.restore();
            },
            t.mapRect(target).adjusted(-2, -2, 2, 2));
        return;
    }
    // Other operations read the picture: each pixel the bitmap covers is
    // combined with the bitmap's pixel there, the nearest one (as Windows
    // stretches unless told otherwise).
    const RasterOp combined(rop, m_state.brush.kind == Brush::Solid ? m_state.brush.colour.rgb() : qRgb(0, 0, 0));
    auto combine = [combined](QRgb* to, QRgb from) {
        if (qAlpha(from) < 128) return;
        const QRgb d = *to;
        // The ground counts as white, and what comes on it stays ground
        // until something is drawn there.
        const bool ground = qAlpha(d) == 0 || qAlpha(d) == 254;
        const QRgb dest = qAlpha(d) == 0 ? qRgb(255, 255, 255) : qAlpha(d) == 255 ? d : qUnpremultiply(d);
        const QRgb out = combined(qAlpha(from) == 255 ? from : qUnpremultiply(from), dest);
        *to = ground ? qPremultiply(qRgba(qRed(out), qGreen(out), qBlue(out), 254)) : out;
    };
    const std::optional<QRect> clip = m_state.clip.rectangle(m_image.rect());
    if (t.type() <= QTransform::TxScale && clip) {
        // Put upright (the usual case): each pixel's source pixel found at
        // once, row by row and column by column.
        const QRectF onPicture = t.mapRect(target).intersected(QRectF(m_image.rect()));
        // The pixels whose centres it covers.
        auto pixelAfter = [](double edge) { return int(std::ceil(edge - 0.5)); };
        const QRect covered = QRect(QPoint(pixelAfter(onPicture.left()), pixelAfter(onPicture.top())),
                                    QPoint(pixelAfter(onPicture.right()) - 1, pixelAfter(onPicture.bottom()) - 1))
                                  .intersected(*clip)
                                  .intersected(m_image.rect());
        if (covered.isEmpty()) return;
        // The parts the bits hold; nothing is combined where they hold nothing.
        std::vector<QImage> bits;
        for (const Dib::Part& part : bitmap.parts) {
            bits.push_back(part.image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
            if (bits.back().isNull()) return;
        }
        // The bitmap's pixel under a picture pixel's centre, or -1 outside it.
        auto sourceIndex = [](double centre, double scale, double offset, double targetStart, double targetSize,
                              double sourceStart, double sourceSize, int extent) {
            const double logical = (centre - offset) / scale;
            const double at = std::floor(sourceStart + (logical - targetStart) * sourceSize / targetSize);
            return at >= 0 && at < extent ? int(at) : -1;
        };
        std::vector<int> columns(size_t(covered.width()));
        for (int x = 0; x < covered.width(); ++x)
            columns[size_t(x)] = sourceIndex(covered.left() + x + 0.5, t.m11(), t.dx(), target.left(), target.width(),
                                             source.left(), source.width(), bitmap.size.width());
        m_painter.end(); // the pixels are written directly
        for (int y = covered.top(); y <= covered.bottom(); ++y) {
            const int row = sourceIndex(y + 0.5, t.m22(), t.dy(), target.top(), target.height(), source.top(),
                                        source.height(), bitmap.size.height());
            if (row < 0) continue;
            // The part holding the row (they go from the top down), if any.
            const auto part = std::partition_point(bitmap.parts.begin(), bitmap.parts.end(),
                                                   [row](const Dib::Part& p) { return p.rect.bottom() < row; });
            if (part == bitmap.parts.end() || part->rect.top() > row) continue;
            const QRect held = part->rect;
            const QImage& partBits = bits[size_t(part - bitmap.parts.begin())];
            const auto* from = reinterpret_cast<const QRgb*>(partBits.constScanLine(row - held.top()));
            auto* to = reinterpret_cast<QRgb*>(m_image.scanLine(y)) + covered.left();
            for (int x = 0; x < covered.width(); ++x) {
                const int column = columns[size_t(x)];
                if (column < held.left() || column > held.right()) continue;
                const QRgb f = from[column - held.left()];
                if ((f & to[x]) >= 0xFF000000u)
                    to[x] = combined(f, to[x]); // both opaque, the most of them
                else
                    combine(to + x, f);
            }
        }
    } else {
        // Turned, or clipped to another shape: the bitmap is drawn on a layer
        // of the part it covers, then combined pixel by pixel.
        const QRect covered =
            t.map(QPolygonF(target)).boundingRect().intersected(QRectF(m_image.rect())).toAlignedRect();
        if (covered.isEmpty()) return;
        QImage layer(covered.size(), QImage::Format_ARGB32_Premultiplied);
        if (layer.isNull()) return;
        layer.fill(Qt::transparent);
        {
            QPainter p(&layer);
            p.translate(-covered.topLeft());
            if (m_state.clip.isOn() && !m_state.clip.region()) p.setClipPath(m_state.clip.shape());
            p.setTransform(t, true);
            drawDib(p, target, bitmap, source);
        }
        m_painter.end(); // the pixels are written directly
        // Within a clipping region, only its pixels.
        const std::optional<QRegion> region = m_state.clip.region();
        for (const QRect& part : region ? region->intersected(covered) : QRegion(covered)) {
            for (int y = part.top(); y <= part.bottom(); ++y) {
                const auto* from =
                    reinterpret_cast<const QRgb*>(layer.constScanLine(y - covered.top())) + (part.left() - covered.left());
                auto* to = reinterpret_cast<QRgb*>(m_image.scanLine(y)) + part.left();
                for (int x = 0; x < part.width(); ++x)
                    combine(to + x, from[x]);
            }
        }
    }
    m_rasterGround = true;
    m_painter.begin(&m_image);
    m_painter.setRenderHint(QPainter::Antialiasing, true);
    m_clipApplied = false;
}

void Player::bitmap(const Record& r)
{
    qint64 bmiAt = 0, bmiSize = 0, bitsAt = 0, bitsSize = 0;
    QRectF target, source;
    quint32 rop = 0x00CC0020;
    double opacity = 1.0;
    bool alpha = false;
    bool fromBottom = false; // the source's y counted from the bitmap's bottom row
    std::optional<QRgb> transparent;
    switch (r.type) {
    case U_EMR_BITBLT:
    case U_EMR_STRETCHBLT:
    case U_EMR_ALPHABLEND:
    case U_EMR_TRANSPARENTBLT: {
        target = QRectF(r.s32(24), r.s32(28), r.s32(32), r.s32(36));
        rop = r.u32(40);
        bmiAt = r.u32(84);
        bmiSize = r.u32(88);
        bitsAt = r.u32(92);
        bitsSize = r.u32(96);
        const bool stretched = r.type != U_EMR_BITBLT;
        source = QRectF(r.s32(44), r.s32(48), stretched ? r.s32(100) : r.s32(32), stretched ? r.s32(104) : r.s32(36));
        if (r.type == U_EMR_ALPHABLEND) {
            opacity = r.u8(42) / 255.0;
            alpha = r.u8(43) & 1;
            rop = 0x00CC0020;
        } else if (r.type == U_EMR_TRANSPARENTBLT) {
            transparent = QColor(r.u8(40), r.u8(41), r.u8(42)).rgb();
            rop = 0x00CC0020;
        }
        if (bmiSize == 0) {
            // No bitmap: the brush, or black or white, over the rectangle.
            const quint8 op = quint8(rop >> 16);
            QPainterPath area;
            area.addRect(target.normalized());
            const QPainterPath picture = toPicture().map(area);
            clipped(
                [&]() {
                    if (op == PatternCopy) {
                        const QBrush b = qbrush();
                        if (b.style() != Qt::NoBrush) m_painter.fillPath(picture, b);
                    } else if (op == Blackness) {
                        m_painter.fillPath(picture, Qt::black);
                    } else if (op == Whiteness) {
                        m_painter.fillPath(picture, Qt::white);
                    }
                },
                picture.controlPointRect().adjusted(-2, -2, 2, 2));
            return;
        }
        break;
    }
    case U_EMR_STRETCHDIBITS:
        target = QRectF(r.s32(24), r.s32(28), r.s32(72), r.s32(76));
        source = QRectF(r.s32(32), r.s32(36), r.s32(40), r.s32(44));
        bmiAt = r.u32(48);
        bmiSize = r.u32(52);
        bitsAt = r.u32(56);
        bitsSize = r.u32(60);
        rop = r.u32(68);
        fromBottom = true;
        break;
    case U_EMR_SETDIBITSTODEVICE:
        target = QRectF(r.s32(24), r.s32(28), r.s32(40), r.s32(44));
        source = QRectF(r.s32(32), r.s32(36), r.s32(40), r.s32(44));
        bmiAt = r.u32(48);
        bmiSize = r.u32(52);
        bitsAt = r.u32(56);
        bitsSize = r.u32(60);
        fromBottom = true;
        break;
    default: return;
    }
    if (!r.has(bmiAt, bmiSize) || !r.has(bitsAt, bitsSize) || bmiSize == 0) return;
    Dib bits = dib(r.at + bmiAt, bmiSize, r.at + bitsAt, bitsSize, alpha);
    if (bits.isNull()) return;
    if (transparent) {
        for (Dib::Part& part : bits.parts) {
            QImage& image = part.image;
            image = image.convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < image.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
                for (int x = 0; x < image.width(); ++x)
                    if ((line[x] & 0xFFFFFF) == (*transparent & 0xFFFFFF)) line[x] = 0;
            }
        }
    }
    const QRectF whole(QPointF(0, 0), QSizeF(bits.size));
    if (fromBottom && bits.bottomUp) source.moveTop(whole.height() - source.top() - source.height());
    if (source.width() <= 0 || source.height() <= 0) source = whole;
    // A negative extent draws the bitmap mirrored.
    if (target.width() < 0 || target.height() < 0) {
        // Only the part of the source on the bitmap is copied (a source
        // rectangle may reach far past it), and drawn on its part of the
        // target.
        const QRectF on = source.normalized().intersected(whole).toAlignedRect();
        if (on.isEmpty()) return;
        auto onTarget = [&](const QPointF& p) {
            return QPointF(target.left() + (p.x() - source.left()) / source.width() * target.width(),
                           target.top() + (p.y() - source.top()) / source.height() * target.height());
        };
        const bool acrossFlipped = target.width() < 0, downFlipped = target.height() < 0;
        target = QRectF(onTarget(on.topLeft()), onTarget(on.bottomRight())).normalized();
        bits = bits.copied(on.toRect()).mirrored(acrossFlipped, downFlipped);
        source = QRectF(QPointF(0, 0), QSizeF(bits.size));
    }
    blit(bits, target, source, quint8(rop >> 16), opacity);
}

// GRADIENTFILL: rectangles shaded across or down, or triangles shaded
// between their corners.
void Player::gradient(const Record& r)
{
    const qint64 vertices = r.u32(24), parts = r.u32(28);
    const quint32 mode = r.u32(32);
    if (vertices <= 0 || vertices > MostPoints || parts <= 0 || parts > MostPoints) return;
    if (!r.has(36, vertices * 16)) return;
    const qint64 partsAt = 36 + vertices * 16;
    const int perPart = mode == 2 ? 3 : 2;
    if (!r.has(partsAt, parts * 4 * perPart)) return;
    auto vertex = [&](qint64 i) { return r.point(36 + i * 16); };
    auto colour = [&](qint64 i) {
        const qint64 o = 36 + i * 16 + 8;
        return QColor(r.u16(o) >> 8, r.u16(o + 2) >> 8, r.u16(o + 4) >> 8);
    };
    const QTransform t = toPicture();
    for (qint64 k = 0; k < parts; ++k) {
        qint64 index[3] = {0, 0, 0};
        bool valid = true;
        for (int j = 0; j < perPart; ++j) {
            index[j] = r.u32(partsAt + (k * perPart + j) * 4);
            if (index[j] >= vertices) valid = false;
        }
        if (!valid) continue;
        if (mode != 2) {
            const QPointF a = vertex(index[0]), b = vertex(index[1]);
            QPainterPath area;
            area.addRect(QRectF(a, b).normalized());
            QLinearGradient shade(t.map(a), mode == 0 ? t.map(QPointF(b.x(), a.y())) : t.map(QPointF(a.x(), b.y())));
            shade.setColorAt(0, colour(index[0]));
            shade.setColorAt(1, colour(index[1]));
            const QPainterPath onPicture = t.map(area);
            clipped([&]() { m_painter.fillPath(onPicture, shade); },
                    onPicture.controlPointRect().adjusted(-2, -2, 2, 2));
            continue;
        }
        // A triangle: each pixel the blend of the corners by its place.
        const QPointF p[3] = {t.map(vertex(index[0])), t.map(vertex(index[1])), t.map(vertex(index[2]))};
        const QColor c[3] = {colour(index[0]), colour(index[1]), colour(index[2])};
        const QRect cover =
            QPolygonF({p[0], p[1], p[2]}).boundingRect().intersected(QRectF(m_image.rect())).toAlignedRect();
        const double det = (p[1].y() - p[2].y()) * (p[0].x() - p[2].x()) + (p[2].x() - p[1].x()) * (p[0].y() - p[2].y());
        if (cover.isEmpty() || std::abs(det) < 1e-9) continue;
        QImage shade(cover.size(), QImage::Format_ARGB32);
        for (int y = 0; y < cover.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(shade.scanLine(y));
            for (int x = 0; x < cover.width(); ++x) {
                const double px = cover.left() + x + 0.5, py = cover.top() + y + 0.5;
                double w0 = ((p[1].y() - p[2].y()) * (px - p[2].x()) + (p[2].x() - p[1].x()) * (py - p[2].y())) / det;
                double w1 = ((p[2].y() - p[0].y()) * (px - p[2].x()) + (p[0].x() - p[2].x()) * (py - p[2].y())) / det;
                w0 = std::clamp(w0, 0.0, 1.0);
                w1 = std::clamp(w1, 0.0, 1.0 - w0);
                const double w2 = 1.0 - w0 - w1;
                line[x] = qRgb(int(c[0].red() * w0 + c[1].red() * w1 + c[2].red() * w2),
                               int(c[0].green() * w0 + c[1].green() * w1 + c[2].green() * w2),
                               int(c[0].blue() * w0 + c[1].blue() * w1 + c[2].blue() * w2));
            }
        }
        QPainterPath triangle;
        triangle.addPolygon(QPolygonF({p[0], p[1], p[2]}));
        triangle.closeSubpath();
        QBrush brush(shade);
        brush.setTransform(QTransform::fromTranslate(cover.left(), cover.top()));
        clipped([&]() { m_painter.fillPath(triangle, brush); }, QRectF(cover).adjusted(-2, -2, 2, 2));
    }
}

// A region's rectangles (RGNDATA) in the units they are given in (none for
// a damaged one); nothing when they are more than most.
std::optional<QVector<QRectF>> Player::regionRectangles(const Record& r, qint64 at, qint64 size, qint64 most) const
{
    QVector<QRectF> rects;
    if (size < 32 || !r.has(at, size)) return rects;
    const qint64 count = r.u32(at + 8);
    if (count <= 0 || count > MostPoints || !r.has(at + 32, count * 16) || 32 + count * 16 > size) return rects;
    if (count > most) return std::nullopt;
    rects.reserve(count);
    for (qint64 i = 0; i < count; ++i)
        rects.append(r.box(at + 32 + i * 16).normalized());
    return rects;
}

// The same as an area; none for more than MostFilledRectangles (each takes a
// few hundred bytes as Qt fills it: a region of millions is drawn by no
// program).
QPainterPath Player::region(const Record& r, qint64 at, qint64 size) const
{
    QPainterPath area;
    for (const QRectF& rect : regionRectangles(r, at, size, MostFilledRectangles).value_or(QVector<QRectF>()))
        area.addRect(rect);
    area.setFillRule(Qt::WindingFill);
    return area;
}

// A rectangle's frame of the given width within it: the rectangle less the
// one inside the frame, turning the other way.
QPainterPath framedWithin(const QRectF& box, double width)
{
    QPainterPath frame;
    frame.addRect(box);
    const QRectF inner = box.adjusted(width / 2, width / 2, -width / 2, -width / 2);
    if (inner.width() <= 0 || inner.height() <= 0) return frame;
    frame.moveTo(inner.topLeft());
    frame.lineTo(inner.bottomLeft());
    frame.lineTo(inner.bottomRight());
    frame.lineTo(inner.topRight());
    frame.closeSubpath();
    return frame;
}

// Whether a region's rectangles lie apart as Windows writes them: in bands
// from the top down, each band's alike in top and bottom and apart from left
// to right (not over each other).
bool banded(const QVector<QRectF>& rects)
{
    for (qsizetype i = 1; i < rects.size(); ++i) {
        const QRectF& a = rects[i - 1];
        const QRectF& b = rects[i];
        const bool sameBand = a.top() == b.top() && a.bottom() == b.bottom();
        if (sameBand ? b.left() < a.right() : b.top() < a.bottom()) return false;
    }
    return true;
}

void Player::regionRecord(const Record& r)
{
    switch (r.type) {
    case U_EMR_EXTSELECTCLIPRGN: {
        const qint64 size = r.u32(8);
        const int mode = int(r.u32(12));
        if (size == 0) {
            if (mode == 5) {
                m_state.clip.clear();
                m_clipApplied = false;
            }
            return;
        }
        // In the reference device's units, as Windows and LibreOffice play
        // it (the published record description calls them logical units;
        // files are written for the players), which the picture only
        // scales: its rectangles stay upright.
        // A region of more rectangles than a clip holds changes nothing.
        std::optional<QVector<QRectF>> rects = regionRectangles(r, 16, size, MetafileClip::MostRectangles);
        if (!rects) return;
        for (QRectF& rect : *rects)
            rect = m_device.mapRect(rect);
        const std::optional<QRegion> pixels = MetafileClip::pixelRegion(*rects);
        if (pixels && m_state.clip.combine(*pixels, mode, m_image.rect())) m_clipApplied = false;
        return;
    }
    case U_EMR_FILLRGN:
    case U_EMR_PAINTRGN:
    case U_EMR_FRAMERGN: {
        const qint64 size = r.u32(24);
        const qint64 at = r.type == U_EMR_PAINTRGN ? 28 : r.type == U_EMR_FILLRGN ? 32 : 40;
        const QPainterPath area = toPicture().map(region(r, at, size));
        if (area.isEmpty()) return;
        QBrush b = qbrush();
        if (r.type != U_EMR_PAINTRGN) {
            const Object o = m_objects.value(r.u32(28));
            if (const Brush* brush = std::get_if<Brush>(&o)) {
                const Brush kept = m_state.brush;
                m_state.brush = *brush;
                b = qbrush();
                m_state.brush = kept;
            } else if ((r.u32(28) & StockObject)) {
                const Object s = stock(r.u32(28) & ~StockObject);
                if (const Brush* brush = std::get_if<Brush>(&s)) b = QBrush(brush->colour);
            }
        }
        if (b.style() == Qt::NoBrush) return;
        QPainterPath filled = area;
        if (r.type == U_EMR_FRAMERGN) {
            const double w = std::abs(double(r.s32(32))) * unitScale(), h = std::abs(double(r.s32(36))) * unitScale();
            const double width = std::max(1.0, (w + h));
            const std::optional<QVector<QRectF>> rects = regionRectangles(r, at, size, MostFilledRectangles);
            const bool upright = toPicture().type() <= QTransform::TxScale;
            // Rectangles upright and apart, or an outline of so many (or so
            // crossed) edges that combining it costs far more than their
            // number: each rectangle framed within itself, at the cost of
            // their number (for rectangles apart, the same pixels as the
            // region's outline stroked within it; the frames of rectangles
            // that meet meet, as theirs do).
            const bool apart = upright && rects && banded(*rects);
            const bool costly = !apart && MetafileClip::costlyOutline(area);
            if (apart || (upright && costly)) {
                filled = QPainterPath();
                for (const QPolygonF& part : area.toSubpathPolygons())
                    filled.addPath(framedWithin(part.boundingRect(), width));
                filled.setFillRule(Qt::WindingFill);
            } else if (!costly) {
                QPainterPathStroker stroker;
                stroker.setWidth(width);
                filled = stroker.createStroke(area).intersected(area);
            } else {
                // Turned, and so many or so crossed: each framed within
                // itself.
                QPainterPathStroker stroker;
                stroker.setWidth(width);
                filled = QPainterPath();
                filled.setFillRule(Qt::WindingFill);
                for (const QPolygonF& part : area.toSubpathPolygons()) {
                    QPainterPath one;
                    one.addPolygon(part);
                    one.closeSubpath();
                    filled.addPath(stroker.createStroke(one).intersected(one));
                }
            }
        }
        clipped([&]() { m_painter.fillPath(filled, b); }, filled.controlPointRect().adjusted(-2, -2, 2, 2));
        return;
    }
    default: return;
    }
}

void Player::select(quint32 index)
{
    const Object o = (index & StockObject) ? stock(index & ~StockObject) : m_objects.value(index);
    if (const Pen* p = std::get_if<Pen>(&o))
        m_state.pen = *p;
    else if (const Brush* b = std::get_if<Brush>(&o))
        m_state.brush = *b;
    else if (const Font* f = std::get_if<Font>(&o))
        m_state.font = *f;
}

Pen Player::makePen(const Record& r) const
{
    Pen pen;
    if (r.type == U_EMR_CREATEPEN) {
        pen.style = r.u32(12);
        pen.width = std::abs(double(r.s32(16)));
        pen.colour = r.colour(24);
        pen.geometric = false;
    } else {
        // EXTCREATEPEN: its brush's colour and style make the pen's.
        pen.style = r.u32(28);
        pen.width = r.u32(32);
        pen.geometric = (pen.style & 0xF0000) == 0x10000;
        if (!pen.geometric) pen.width = 0;
        const quint32 brushStyle = r.u32(36);
        pen.colour = r.colour(40);
        if (brushStyle == 1) pen.none = true;
        const qint64 entries = r.u32(48);
        if ((pen.style & 0xF) == 7 && entries > 0 && entries <= 64 && r.has(52, entries * 4))
            for (qint64 i = 0; i < entries; ++i)
                pen.dashes.append(r.u32(52 + i * 4));
    }
    pen.none = pen.none || (pen.style & 0xF) == 5;
    return pen;
}

Brush Player::makeBrush(const Record& r) const
{
    Brush b;
    if (r.type == U_EMR_CREATEBRUSHINDIRECT) {
        const quint32 style = r.u32(12);
        b.colour = r.colour(16);
        b.hatch = int(r.u32(20));
        b.kind = style == 1 ? Brush::None : style == 2 ? Brush::Hatched : Brush::Solid;
        return b;
    }
    // A pattern brush from a bitmap.
    const qint64 bmiAt = r.u32(16), bmiSize = r.u32(20), bitsAt = r.u32(24), bitsSize = r.u32(28);
    b.kind = Brush::Pattern;
    b.colour = Qt::black;
    if (r.has(bmiAt, bmiSize) && r.has(bitsAt, bitsSize) && bmiSize > 0) {
        Dib pattern = dib(r.at + bmiAt, bmiSize, r.at + bitsAt, bitsSize, false);
        if (pattern.isNull()) return b;
        if (r.type == U_EMR_CREATEMONOBRUSH) {
            // A monochrome pattern takes the text and background colours
            // (where its bits hold pixels).
            for (Dib::Part& part : pattern.parts) {
                QImage& image = part.image;
                image = image.convertToFormat(QImage::Format_ARGB32);
                for (int y = 0; y < image.height(); ++y) {
                    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
                    for (int x = 0; x < image.width(); ++x)
                        if (qAlpha(line[x]) != 0)
                            line[x] = qGray(line[x]) < 128 ? m_state.textColour.rgb() : m_state.groundColour.rgb();
                }
            }
        }
        // Scaled with the picture, as its pixels are the device's (a small
        // pattern not to more than 4,096 pixels a side: left as it is).
        QSize tile = pattern.size;
        const double s = std::sqrt(std::abs(m_device.determinant()));
        if (s > 0 && std::abs(s - 1) > 0.05) {
            auto side = [s](int n) { return int(std::clamp<double>(std::round(n * s), 1, 1 << 24)); };
            const QSize size(side(tile.width()), side(tile.height()));
            const bool small = tile.width() <= 4096 && tile.height() <= 4096;
            if (!small || (size.width() <= 4096 && size.height() <= 4096)) tile = size;
        }
        b.pattern = std::make_shared<const BrushPattern>(BrushPattern{std::move(pattern), tile, ++m_patternsMade});
    }
    return b;
}

void Player::record(const Record& r)
{
    State& s = m_state;
    switch (r.type) {
    // --- the mapping ---
    case U_EMR_SETMAPMODE: s.mapping.set(WmfMapping::SetMapModeRecord, r.u32(8)); break;
    case U_EMR_SETWINDOWEXTEX: s.mapping.set(WmfMapping::SetWindowExtRecord, r.s32(8), r.s32(12)); break;
    case U_EMR_SETWINDOWORGEX: s.mapping.set(WmfMapping::SetWindowOrgRecord, r.s32(8), r.s32(12)); break;
    case U_EMR_SETVIEWPORTEXTEX: s.mapping.set(WmfMapping::SetViewportExtRecord, r.s32(8), r.s32(12)); break;
    case U_EMR_SETVIEWPORTORGEX: s.mapping.set(WmfMapping::SetViewportOrgRecord, r.s32(8), r.s32(12)); break;
    case U_EMR_SCALEVIEWPORTEXTEX:
        s.mapping.set(WmfMapping::ScaleViewportExtRecord, r.s32(8), r.s32(12), r.s32(16), r.s32(20));
        break;
    case U_EMR_SCALEWINDOWEXTEX:
        s.mapping.set(WmfMapping::ScaleWindowExtRecord, r.s32(8), r.s32(12), r.s32(16), r.s32(20));
        break;
    case U_EMR_SETWORLDTRANSFORM:
    case U_EMR_MODIFYWORLDTRANSFORM: {
        const QTransform x(r.f32(8), r.f32(12), r.f32(16), r.f32(20), r.f32(24), r.f32(28));
        const quint32 mode = r.type == U_EMR_SETWORLDTRANSFORM ? 4 : r.u32(32);
        switch (mode) {
        case 1: s.world = QTransform(); break;
        case 2: s.world = x * s.world; break;
        case 3: s.world = s.world * x; break;
        case 4: s.world = x; break;
        default: return;
        }
        if (!s.world.isInvertible()) s.world = QTransform();
        if (!s.world.isIdentity()) m_advancedGraphics = true;
        break;
    }
    case U_EMR_SAVEDC: m_saved.save(s); break;
    case U_EMR_RESTOREDC:
        if (m_saved.restore(r.s32(8), s)) m_clipApplied = false;
        break;
    // --- modes and colours ---
    case U_EMR_SETBKMODE: s.opaqueGround = r.u32(8) == 2; break;
    case U_EMR_SETBKCOLOR: s.groundColour = r.colour(8); break;
    case U_EMR_SETTEXTCOLOR: s.textColour = r.colour(8); break;
    case U_EMR_SETTEXTALIGN: s.textAlign = r.u32(8); break;
    case U_EMR_SETPOLYFILLMODE: s.winding = r.u32(8) == 2; break;
    case U_EMR_SETARCDIRECTION: s.counterClockwise = r.u32(8) != 2; break;
    case U_EMR_SETROP2: s.rop2 = int(r.u32(8)); break;
    case U_EMR_SETMITERLIMIT:
        if (r.u32(8) >= 1 && r.u32(8) <= 1000) s.miterLimit = r.u32(8);
        break;
    // --- objects ---
    case U_EMR_CREATEPEN:
    case U_EMR_EXTCREATEPEN:
        if (m_objects.size() < MostObjects || m_objects.contains(r.u32(8))) m_objects.insert(r.u32(8), makePen(r));
        break;
    case U_EMR_CREATEBRUSHINDIRECT:
    case U_EMR_CREATEDIBPATTERNBRUSHPT:
    case U_EMR_CREATEMONOBRUSH:
        if (m_objects.size() < MostObjects || m_objects.contains(r.u32(8))) m_objects.insert(r.u32(8), makeBrush(r));
        break;
    case U_EMR_EXTCREATEFONTINDIRECTW: {
        Font f;
        f.height = r.s32(12);
        f.width = r.s32(16);
        f.escapement = r.s32(20);
        f.orientation = r.s32(24);
        f.weight = r.s32(28);
        f.italic = r.u8(32);
        f.underline = r.u8(33);
        f.strikeOut = r.u8(34);
        f.charset = r.u8(35);
        QString name;
        for (int i = 0; i < 32; ++i) {
            const quint16 c = r.u16(40 + 2 * i);
            if (c == 0) break;
            name += QChar(c);
        }
        f.family = name;
        if (m_objects.size() < MostObjects || m_objects.contains(r.u32(8))) m_objects.insert(r.u32(8), f);
        break;
    }
    case U_EMR_CREATEPALETTE:
        if (m_objects.size() < MostObjects || m_objects.contains(r.u32(8))) m_objects.insert(r.u32(8), Object{});
        break;
    case U_EMR_SELECTOBJECT: select(r.u32(8)); break;
    case U_EMR_DELETEOBJECT: m_objects.remove(r.u32(8)); break;
    // --- clipping ---
    case U_EMR_INTERSECTCLIPRECT:
    case U_EMR_EXCLUDECLIPRECT: {
        QPainterPath area;
        area.addRect(r.box(8).normalized());
        setClip(toPicture().map(area), r.type == U_EMR_INTERSECTCLIPRECT ? 1 : 4);
        break;
    }
    case U_EMR_OFFSETCLIPRGN:
        if (s.clip.isOn()) {
            const QTransform t = toPicture();
            s.clip.offset(t.map(r.point(8)) - t.map(QPointF(0, 0)));
            m_clipApplied = false;
        }
        break;
    case U_EMR_EXTSELECTCLIPRGN:
    case U_EMR_FILLRGN:
    case U_EMR_PAINTRGN:
    case U_EMR_FRAMERGN: regionRecord(r); break;
    case U_EMR_SELECTCLIPPATH:
        if (m_pathReady) {
            QPainterPath area = m_path;
            area.setFillRule(s.winding ? Qt::WindingFill : Qt::OddEvenFill);
            // The fill rule is kept by simplifying into the region; a path
            // too costly to simplify goes as it is (combined as pixels, by
            // its own fill rule).
            setClip(MetafileClip::costlyOutline(area) ? area : area.simplified(), int(r.u32(8)));
            m_path = QPainterPath();
            m_pathReady = false;
        }
        break;
    // --- paths ---
    case U_EMR_BEGINPATH:
        m_inPath = true;
        m_pathReady = false;
        m_path = QPainterPath();
        break;
    case U_EMR_ENDPATH:
        if (m_inPath) m_pathReady = true;
        m_inPath = false;
        break;
    case U_EMR_ABORTPATH:
        m_inPath = m_pathReady = false;
        m_path = QPainterPath();
        break;
    case U_EMR_CLOSEFIGURE:
        if (m_inPath) m_path.closeSubpath();
        break;
    case U_EMR_FILLPATH:
    case U_EMR_STROKEPATH:
    case U_EMR_STROKEANDFILLPATH:
        if (m_pathReady) {
            const bool fill = r.type != U_EMR_STROKEPATH, stroke = r.type != U_EMR_FILLPATH;
            if (fill) {
                // Filling closes every figure.
                QPainterPath closed;
                for (const QPolygonF& figure : m_path.toSubpathPolygons()) {
                    closed.addPolygon(figure);
                    closed.closeSubpath();
                }
                draw(closed, true, false);
            }
            if (stroke) draw(m_path, false, true);
            m_path = QPainterPath();
            m_pathReady = false;
        }
        break;
    case U_EMR_FLATTENPATH:
    case U_EMR_WIDENPATH: break;
    // --- shapes ---
    case U_EMR_MOVETOEX: moveTo(r.point(8)); break;
    case U_EMR_LINETO: lineTo(r.point(8)); break;
    case U_EMR_SETPIXELV: {
        const QPointF at = toPicture().map(r.point(8));
        const QRectF pixel(at, QSizeF(1, 1));
        clipped([&]() { m_painter.fillRect(pixel, r.colour(16)); }, pixel.adjusted(-2, -2, 2, 2));
        break;
    }
    case U_EMR_RECTANGLE:
    case U_EMR_ELLIPSE:
    case U_EMR_ROUNDRECT: {
        const QRectF box = r.box(8).normalized();
        QPainterPath path;
        if (r.type == U_EMR_ELLIPSE) {
            path.addEllipse(box);
        } else if (r.type == U_EMR_ROUNDRECT) {
            const double rx = std::min(std::abs(double(r.s32(24))) / 2.0, box.width() / 2);
            const double ry = std::min(std::abs(double(r.s32(28))) / 2.0, box.height() / 2);
            path.addRoundedRect(box, rx, ry);
        } else {
            path.addRect(box);
        }
        shape(path, true, true);
        break;
    }
    case U_EMR_ARC:
    case U_EMR_CHORD:
    case U_EMR_PIE:
    case U_EMR_ARCTO: arc(r); break;
    case U_EMR_ANGLEARC: {
        const QPointF centre = r.point(8);
        const double radius = r.u32(16);
        const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
        QPainterPath a;
        a.arcMoveTo(box, r.f32(20));
        a.arcTo(box, r.f32(20), r.f32(24));
        if (a.elementCount() == 0) {
            // A radius of 0: the arc is its centre, and only the line to it is drawn.
            lineTo(centre);
            break;
        }
        lineTo(a.elementAt(0));
        if (m_inPath)
            m_path.connectPath(toPicture().map(a));
        else
            draw(toPicture().map(a), false, true);
        m_state.position = a.currentPosition();
        break;
    }
    case U_EMR_POLYGON:
    case U_EMR_POLYLINE:
    case U_EMR_POLYBEZIER:
    case U_EMR_POLYBEZIERTO:
    case U_EMR_POLYLINETO: poly(r, false); break;
    case U_EMR_POLYGON16:
    case U_EMR_POLYLINE16:
    case U_EMR_POLYBEZIER16:
    case U_EMR_POLYBEZIERTO16:
    case U_EMR_POLYLINETO16: poly(r, true); break;
    case U_EMR_POLYPOLYGON:
    case U_EMR_POLYPOLYLINE: polyPoly(r, false); break;
    case U_EMR_POLYPOLYGON16:
    case U_EMR_POLYPOLYLINE16: polyPoly(r, true); break;
    case U_EMR_POLYDRAW: polyDraw(r, false); break;
    case U_EMR_POLYDRAW16: polyDraw(r, true); break;
    // --- texts ---
    case U_EMR_EXTTEXTOUTW:
    case U_EMR_EXTTEXTOUTA: text(r, 36, r.type == U_EMR_EXTTEXTOUTW, int(r.u32(24))); break;
    case U_EMR_POLYTEXTOUTW:
    case U_EMR_POLYTEXTOUTA: {
        const qint64 strings = r.u32(36);
        for (qint64 i = 0; i < strings && r.has(40 + i * 40, 40); ++i)
            text(r, 40 + i * 40, r.type == U_EMR_POLYTEXTOUTW, int(r.u32(24)));
        break;
    }
    // --- bitmaps and shading ---
    case U_EMR_BITBLT:
    case U_EMR_STRETCHBLT:
    case U_EMR_STRETCHDIBITS:
    case U_EMR_SETDIBITSTODEVICE:
    case U_EMR_ALPHABLEND:
    case U_EMR_TRANSPARENTBLT: bitmap(r); break;
    case U_EMR_GRADIENTFILL: gradient(r); break;
    default: break; // comments (EMF+ among them), palettes, colour management
    }
}

} // namespace

QImage EmfPlayer::paint(const EmfFile& file, const QSize& size)
{
    if (size.isEmpty()) return {};
    Player player(file, size);
    return player.play();
}
