// SPDX-License-Identifier: GPL-3.0-or-later
#include "WmfPlayer.h"

#include "Cp1252.h"
#include "WmfFile.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QSet>
#include <QtEndian>
#include <cmath>
#include <numbers>
#include <optional>

#include <libwmf/api.h>
#include <libwmf/defs.h>
#include <libwmf/ipa.h>

namespace {

// Mapping modes, as the player keeps them in its drawing state.
constexpr U16 MapIsotropic = 7;
constexpr U16 MapAnisotropic = 8;
// Text alignment bits.
constexpr U16 AlignBottom = 8;
constexpr U16 AlignBaseline = 24;
constexpr int MaxSide = 32767; // what QPainter can draw on

// A bitmap the player holds between reading and drawing it.
struct Bitmap
{
    QImage image;
    bool bottomUp = true; // rows stored from the bottom, as a DIB usually is
};

// How the player's device coordinates become picture pixels along one axis.
struct Axis
{
    double scale = 1;
    double offset = 0;
    double map(double d) const { return d * scale + offset; }
};

// Everything one playing needs, reached from the player's handle.
struct Device
{
    const WmfFile* file = nullptr;
    QSize size;
    wmfD_Rect drawn{}; // what the file draws, in device coordinates
    QImage image;
    QPainter painter;
    QPainterPath clip; // in picture pixels, when clipped
    bool clipped = false;
    // What the fonts' records said, kept when each font is made: a font
    // object can be deleted while still selected, and its place taken by
    // another kind of object.
    struct Face
    {
        QString family;
        bool negativeHeight = true;
    };
    int fontsMapped = 0; // font records met while playing
    QHash<const wmfFont*, Face> faces;
    // The bitmaps read and not yet freed: a brush whose place another kind
    // of object took holds no bitmap of ours, whatever its fields say.
    QSet<const void*> bitmaps;

    Device() = default;
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;
    ~Device()
    {
        for (const void* b : std::as_const(bitmaps))
            delete static_cast<const Bitmap*>(b);
    }

    const Bitmap* bitmap(const void* data) const
    {
        return bitmaps.contains(data) ? static_cast<const Bitmap*>(data) : nullptr;
    }

    // The device coordinates of the drawing state dc, in picture pixels.
    std::pair<Axis, Axis> axes(const wmfDC* dc) const
    {
        Axis x, y;
        const double pw = dc->pixel_width, ph = dc->pixel_height;
        const bool window = file->setsWindowExtent() &&
                            (dc->map_mode == MapAnisotropic || dc->map_mode == MapIsotropic) &&
                            dc->Window.width != 0 && dc->Window.height != 0 && pw != 0 && ph != 0;
        const QRect frame = file->frame();
        if (window) {
            // Device = (logical - window origin) x pixel size: the window
            // extent spans the picture.
            x.scale = size.width() / (pw * dc->Window.width);
            y.scale = size.height() / (ph * dc->Window.height);
        } else if (file->frameSize().isValid() && pw != 0 && ph != 0) {
            // The placeable frame spans the picture.
            const double sx = (dc->map_mode == MapAnisotropic || dc->map_mode == MapIsotropic)
                                  ? pw
                                  : (dc->Window.width < 0 ? -pw : pw);
            const double sy = (dc->map_mode == MapAnisotropic || dc->map_mode == MapIsotropic)
                                  ? ph
                                  : (dc->Window.height < 0 ? -ph : ph);
            x.scale = size.width() / (sx * frame.width());
            x.offset = (dc->Window.Ox - frame.left()) * double(size.width()) / frame.width();
            y.scale = size.height() / (sy * frame.height());
            y.offset = (dc->Window.Oy - frame.top()) * double(size.height()) / frame.height();
        } else {
            // What the file draws spans the picture.
            const double w = std::max<double>(drawn.BR.x - drawn.TL.x, 1e-6);
            const double h = std::max<double>(drawn.BR.y - drawn.TL.y, 1e-6);
            x.scale = size.width() / w;
            x.offset = -drawn.TL.x * x.scale;
            y.scale = size.height() / h;
            y.offset = -drawn.TL.y * y.scale;
        }
        if (!std::isfinite(x.scale) || !std::isfinite(y.scale) || !std::isfinite(x.offset) ||
            !std::isfinite(y.offset))
            x = y = Axis{0, 0};
        return {x, y};
    }

    QTransform transform(const wmfDC* dc) const
    {
        const auto [x, y] = axes(dc);
        return QTransform(x.scale, 0, 0, y.scale, x.offset, y.offset);
    }

    QPointF toPicture(const wmfDC* dc, wmfD_Coord d) const
    {
        const auto [x, y] = axes(dc);
        return {x.map(d.x), y.map(d.y)};
    }

    // Starts drawing in the device coordinates of dc, within the clip.
    void begin(const wmfDC* dc)
    {
        painter.setTransform(QTransform());
        if (clipped)
            painter.setClipPath(clip);
        else
            painter.setClipping(false);
        painter.setTransform(transform(dc));
    }
};

Device& device(wmfAPI* API)
{
    return *static_cast<Device*>(API->device_data);
}

QColor color(const wmfRGB& c)
{
    return QColor(c.r, c.g, c.b);
}

// The colour a shape is drawn in under the drawing mode; nothing for "no drawing".
std::optional<QColor> modeColor(const wmfDC* dc, const wmfRGB& c)
{
    switch (dc->ROPmode) {
    case R2_NOP:
        return std::nullopt;
    case R2_BLACK:
        return QColor(Qt::black);
    case R2_WHITE:
        return QColor(Qt::white);
    default:
        return color(c);
    }
}

QPen pen(const Device& dev, const wmfDC* dc)
{
    const wmfPen* p = dc->pen;
    const unsigned style = p->lopnStyle & PS_STYLE_MASK;
    const std::optional<QColor> c = modeColor(dc, p->lopnColor);
    if (style == PS_NULL || !c) return Qt::NoPen;
    QPen result(*c);
    const auto [x, y] = dev.axes(dc);
    const double width = (std::abs(p->width * x.scale) + std::abs(p->height * y.scale)) / 2;
    const double scale = std::max((std::abs(x.scale) + std::abs(y.scale)) / 2, 1e-9);
    if (width < 1.0 || !std::isfinite(width)) {
        result.setWidthF(1.0);
        result.setCosmetic(true); // at least one pixel, as Windows draws it
    } else {
        result.setWidthF(width / scale);
    }
    switch (style) {
    case PS_DASH:
        result.setStyle(Qt::DashLine);
        break;
    case PS_DOT:
    case PS_ALTERNATE:
        result.setStyle(Qt::DotLine);
        break;
    case PS_DASHDOT:
        result.setStyle(Qt::DashDotLine);
        break;
    case PS_DASHDOTDOT:
        result.setStyle(Qt::DashDotDotLine);
        break;
    default:
        result.setStyle(Qt::SolidLine);
        break;
    }
    switch (p->lopnStyle & PS_ENDCAP_MASK) {
    case PS_ENDCAP_SQUARE:
        result.setCapStyle(Qt::SquareCap);
        break;
    case PS_ENDCAP_FLAT:
        result.setCapStyle(Qt::FlatCap);
        break;
    default:
        result.setCapStyle(Qt::RoundCap);
        break;
    }
    switch (p->lopnStyle & PS_JOIN_MASK) {
    case PS_JOIN_BEVEL:
        result.setJoinStyle(Qt::BevelJoin);
        break;
    case PS_JOIN_MITER:
        result.setJoinStyle(Qt::MiterJoin);
        break;
    default:
        result.setJoinStyle(Qt::RoundJoin);
        break;
    }
    return result;
}

QBrush brush(const Device& dev, const wmfDC* dc)
{
    const wmfBrush* b = dc->brush;
    const std::optional<QColor> c = modeColor(dc, b->lbColor);
    if (!c || b->lbStyle == BS_NULL) return Qt::NoBrush;
    if (b->lbStyle == BS_HATCHED) {
        static const Qt::BrushStyle hatches[] = {Qt::HorPattern,   Qt::VerPattern,   Qt::FDiagPattern,
                                                 Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
        return QBrush(*c, b->lbHatch < 6 ? hatches[b->lbHatch] : Qt::SolidPattern);
    }
    if ((b->lbStyle == BS_DIBPATTERN || b->lbStyle == BS_DIBPATTERNPT) && dc->ROPmode != R2_BLACK &&
        dc->ROPmode != R2_WHITE) {
        if (const Bitmap* bitmap = dev.bitmap(b->bmp.data); bitmap && !bitmap->image.isNull())
            return QBrush(bitmap->image);
    }
    return QBrush(*c);
}

// Fills and outlines a shape given in device coordinates, as dc says.
void draw(Device& dev, const wmfDC* dc, const QPainterPath& path, bool fill)
{
    if (dc->ROPmode == R2_NOP) return;
    dev.begin(dc);
    if (fill) {
        QPainterPath area = path;
        area.setFillRule(dc->polyfillmode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
        const QBrush b = brush(dev, dc);
        if (b.style() != Qt::NoBrush) {
            if (b.style() >= Qt::HorPattern && b.style() <= Qt::DiagCrossPattern && dc->bgmode == OPAQUE)
                dev.painter.fillPath(area, color(dc->bgcolor));
            dev.painter.fillPath(area, b);
        }
    }
    const QPen p = pen(dev, dc);
    if (p.style() != Qt::NoPen) dev.painter.strokePath(path, p);
}

QRectF rect(wmfD_Coord tl, wmfD_Coord br)
{
    return QRectF(QPointF(tl.x, tl.y), QPointF(br.x, br.y)).normalized();
}

// The angle of a point on the ellipse inscribed in r, in degrees counter-
// clockwise from three o'clock, as QPainterPath::arcTo takes it.
double angleOf(const QRectF& r, wmfD_Coord fromCentre)
{
    const double rx = std::max(r.width() / 2, 1e-9), ry = std::max(r.height() / 2, 1e-9);
    return std::atan2(-fromCentre.y / ry, fromCentre.x / rx) * 180.0 / std::numbers::pi;
}

// An arc from start to end, counter-clockwise as Windows draws it.
QPainterPath arc(const wmfDrawArc_t* a, bool pie, bool chord)
{
    const QRectF r = rect(a->TL, a->BR);
    const double from = angleOf(r, a->start);
    double sweep = angleOf(r, a->end) - from;
    while (sweep <= 0)
        sweep += 360;
    QPainterPath path;
    if (pie) {
        path.moveTo(r.center());
        path.arcTo(r, from, sweep);
        path.closeSubpath();
    } else {
        path.arcMoveTo(r, from);
        path.arcTo(r, from, sweep);
        if (chord) path.closeSubpath();
    }
    return path;
}

QPainterPath polygonPath(const wmfD_Coord* pt, unsigned count)
{
    QPainterPath path;
    if (count == 0) return path;
    path.moveTo(pt[0].x, pt[0].y);
    for (unsigned i = 1; i < count; ++i)
        path.lineTo(pt[i].x, pt[i].y);
    return path;
}

// --- the player's calls ---------------------------------------------------

void deviceOpen(wmfAPI*) {}
void deviceClose(wmfAPI*) {}
void deviceBegin(wmfAPI* API)
{
    device(API).fontsMapped = 0;
}
void deviceEnd(wmfAPI*) {}

void flood(wmfAPI*, wmfFlood_t*) {}

void drawPixel(wmfAPI* API, wmfDrawPixel_t* p)
{
    Device& dev = device(API);
    if (p->dc->ROPmode == R2_NOP) return;
    dev.begin(p->dc);
    const QRectF r(p->pt.x, p->pt.y, p->pixel_width, p->pixel_height);
    dev.painter.fillRect(r, color(p->color));
}

void drawPie(wmfAPI* API, wmfDrawArc_t* a)
{
    draw(device(API), a->dc, arc(a, true, false), true);
}

void drawChord(wmfAPI* API, wmfDrawArc_t* a)
{
    draw(device(API), a->dc, arc(a, false, true), true);
}

void drawArc(wmfAPI* API, wmfDrawArc_t* a)
{
    draw(device(API), a->dc, arc(a, false, false), false);
}

void drawEllipse(wmfAPI* API, wmfDrawArc_t* a)
{
    QPainterPath path;
    path.addEllipse(rect(a->TL, a->BR));
    draw(device(API), a->dc, path, true);
}

void drawLine(wmfAPI* API, wmfDrawLine_t* l)
{
    QPainterPath path;
    path.moveTo(l->from.x, l->from.y);
    path.lineTo(l->to.x, l->to.y);
    draw(device(API), l->dc, path, false);
}

void polyLine(wmfAPI* API, wmfPolyLine_t* p)
{
    if (p->pt && p->count >= 2) draw(device(API), p->dc, polygonPath(p->pt, p->count), false);
}

void drawPolygon(wmfAPI* API, wmfPolyLine_t* p)
{
    if (!p->pt || p->count < 2) return;
    QPainterPath path = polygonPath(p->pt, p->count);
    path.closeSubpath();
    draw(device(API), p->dc, path, true);
}

void drawPolyPolygon(wmfAPI* API, wmfPolyPoly_t* p)
{
    if (!p->pt || !p->count) return;
    QPainterPath path;
    for (unsigned i = 0; i < p->npoly; ++i) {
        if (!p->pt[i] || p->count[i] < 2) continue;
        QPainterPath one = polygonPath(p->pt[i], p->count[i]);
        one.closeSubpath();
        path.addPath(one);
    }
    draw(device(API), p->dc, path, true);
}

void drawRectangle(wmfAPI* API, wmfDrawRectangle_t* r)
{
    QPainterPath path;
    const QRectF box = rect(r->TL, r->BR);
    if (r->width > 0 && r->height > 0)
        path.addRoundedRect(box, r->width / 2, r->height / 2);
    else
        path.addRect(box);
    draw(device(API), r->dc, path, true);
}

void ropDraw(wmfAPI* API, wmfROP_Draw_t* r)
{
    Device& dev = device(API);
    QBrush fill;
    switch (r->ROP) {
    case PATCOPY:
        fill = brush(dev, r->dc);
        break;
    case BLACKNESS:
        fill = QBrush(Qt::black);
        break;
    case WHITENESS:
        fill = QBrush(Qt::white);
        break;
    default:
        return; // inversions and the like have no meaning on a picture of its own
    }
    dev.begin(r->dc);
    dev.painter.fillRect(rect(r->TL, r->BR), fill);
}

quint32 le32(const unsigned char* p)
{
    return qFromLittleEndian<quint32>(p);
}

quint16 le16(const unsigned char* p)
{
    return qFromLittleEndian<quint16>(p);
}

// A device-independent bitmap of the file, read by Qt's BMP reader after the
// file header it lacks.
void bmpRead(wmfAPI* API, wmfBMP_Read_t* r)
{
    r->bmp.data = nullptr;
    if (!r->buffer || r->length < 12) return;
    const unsigned char* dib = r->buffer;
    const qint64 length = r->length;
    const quint32 header = le32(dib);
    qint64 colours = 0, entry = 4, masks = 0;
    bool bottomUp = true;
    if (header == 12) {
        const int bits = le16(dib + 10);
        colours = bits <= 8 ? (1 << bits) : 0;
        entry = 3;
    } else if (header >= 40 && header <= 124 && length >= 40) {
        const int bits = le16(dib + 14);
        const quint32 compression = le32(dib + 16);
        const quint32 used = le32(dib + 32);
        bottomUp = qint32(le32(dib + 8)) > 0;
        colours = used ? qint64(used) : (bits <= 8 ? (1 << bits) : 0);
        if (header == 40 && compression == 3)
            masks = 12;
        else if (header == 40 && compression == 6)
            masks = 16;
    } else {
        return;
    }
    const qint64 offset = 14 + header + masks + colours * entry;
    if (colours > 65536 || offset > 14 + length) return;
    QByteArray file;
    file.reserve(14 + length);
    file.append("BM", 2);
    char field[4];
    qToLittleEndian<quint32>(quint32(14 + length), field);
    file.append(field, 4);
    file.append(4, '\0');
    qToLittleEndian<quint32>(quint32(offset), field);
    file.append(field, 4);
    file.append(reinterpret_cast<const char*>(dib), length);
    QBuffer source(&file);
    QImageReader reader(&source, "bmp");
    const QImage image = reader.read();
    if (image.isNull() || image.width() > 0xFFFF || image.height() > 0xFFFF) return;
    auto* bitmap = new Bitmap{image, bottomUp};
    device(API).bitmaps.insert(bitmap);
    r->bmp.width = static_cast<U16>(image.width());
    r->bmp.height = static_cast<U16>(image.height());
    r->bmp.data = bitmap;
}

void bmpFree(wmfAPI* API, wmfBMP* b)
{
    if (device(API).bitmaps.remove(b->data)) delete static_cast<const Bitmap*>(b->data);
    b->data = nullptr;
}

void bmpDraw(wmfAPI* API, wmfBMP_Draw_t* b)
{
    Device& dev = device(API);
    const Bitmap* bitmap = dev.bitmap(b->bmp.data);
    if (!bitmap || bitmap->image.isNull() || b->dc->ROPmode == R2_NOP) return;
    const QImage& image = bitmap->image;
    const int w = b->crop.w, h = b->crop.h;
    const int x = b->crop.x;
    const int y = bitmap->bottomUp ? image.height() - b->crop.y - h : b->crop.y;
    const QRect source = QRect(x, y, w, h).intersected(image.rect());
    if (source.isEmpty()) return;
    // Upright, whatever the mapping's directions.
    wmfD_Coord far{float(b->pt.x + w * b->pixel_width), float(b->pt.y + h * b->pixel_height)};
    const QRectF target = QRectF(dev.toPicture(b->dc, b->pt), dev.toPicture(b->dc, far)).normalized();
    dev.begin(b->dc);
    dev.painter.setTransform(QTransform());
    dev.painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    dev.painter.drawImage(target, image, source);
}

// The font a text is drawn with, em-sized in pixels.
QFont fontFor(const QString& family, const wmfFont* f, double em)
{
    QFont font(family);
    font.setPixelSize(std::max(1, int(std::lround(std::min(em, 4000.0)))));
    const int weight = f->lfWeight == 0 ? 400 : std::clamp<int>(f->lfWeight, 100, 900);
    font.setWeight(QFont::Weight(weight));
    font.setItalic(f->lfItalic);
    font.setUnderline(f->lfUnderline);
    font.setStrikeOut(f->lfStrikeOut);
    return font;
}

bool canDrawText()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

void fontMap(wmfAPI* API, wmfFont* font)
{
    Device& dev = device(API);
    const QVector<bool>& signs = dev.file->fontHeightsNegative();
    // Counted from the start of playing: the font records in file order.
    const int index = dev.fontsMapped++;
    Device::Face face;
    if (font->lfFaceName) face.family = Cp1252::decode(QByteArray(font->lfFaceName).left(32));
    face.negativeHeight = index < signs.size() ? signs[index] : true;
    dev.faces.insert(font, face);
}

float stringWidth(wmfAPI* API, wmfFont* f, char* text)
{
    // Width at a height of one unit.
    const QString s = Cp1252::decode(QByteArray(text));
    if (!canDrawText()) return 0.5f * float(s.size());
    const QFontMetricsF metrics(fontFor(device(API).faces.value(f).family, f, 100));
    return float(metrics.horizontalAdvance(s) / 100.0);
}

void drawText(wmfAPI* API, wmfDrawText_t* t)
{
    Device& dev = device(API);
    const wmfDC* dc = t->dc;
    if (!t->str || !dc->font || dc->ROPmode == R2_NOP || !canDrawText()) return;
    const QString text = Cp1252::decode(QByteArray(t->str));
    if (text.isEmpty()) return;
    const auto [ax, ay] = dev.axes(dc);
    // The height of the characters (a font record's negative height) or of
    // their cells (a positive one).
    const double height = std::abs(t->font_height * ay.scale);
    if (!(height >= 0.5) || !std::isfinite(height)) return;
    const Device::Face face = dev.faces.value(dc->font);
    QFont font = fontFor(face.family, dc->font, height);
    if (!face.negativeHeight) {
        const QFontMetricsF cell(font);
        font = fontFor(face.family, dc->font, height * height / std::max(cell.height(), 1e-3));
    }
    const QFontMetricsF metrics(font);

    // The player puts the baseline a whole height below a top-aligned point
    // (and takes a bottom-aligned one for the baseline); undo that and use
    // the font's own ascent and descent.
    const double theta = -dc->font->lfEscapement / 10.0 * std::numbers::pi / 180.0;
    const double down = (dc->textalign & AlignBaseline) ? 0.0 : t->font_height;
    const wmfD_Coord given{float(t->pt.x + down * std::sin(theta)), float(t->pt.y - down * std::cos(theta))};
    QPointF origin = dev.toPicture(dc, given);
    const double angle = dc->font->lfEscapement / 10.0; // counter-clockwise
    const double a = angle * std::numbers::pi / 180.0;
    const double drop = (dc->textalign & AlignBaseline) == AlignBaseline ? 0.0
                        : (dc->textalign & AlignBottom)                  ? -metrics.descent()
                                                                         : metrics.ascent();
    origin += QPointF(drop * std::sin(a), drop * std::cos(a));

    dev.begin(dc);
    if ((t->flags & (ETO_OPAQUE | ETO_CLIPPED)) && (t->BR.x != t->TL.x || t->BR.y != t->TL.y)) {
        const QRectF box = rect(t->TL, t->BR);
        if (t->flags & ETO_OPAQUE) dev.painter.fillRect(box, color(dc->bgcolor));
        if (t->flags & ETO_CLIPPED) dev.painter.setClipRect(box, Qt::IntersectClip);
    }
    dev.painter.setTransform(QTransform());
    dev.painter.translate(origin);
    dev.painter.rotate(-angle);
    if (dc->bgmode == OPAQUE)
        dev.painter.fillRect(QRectF(0, -metrics.ascent(), metrics.horizontalAdvance(text), metrics.height()),
                             color(dc->bgcolor));
    const std::optional<QColor> c = modeColor(dc, dc->textcolor);
    dev.painter.setFont(font);
    dev.painter.setPen(c.value_or(Qt::black));
    dev.painter.drawText(QPointF(0, 0), text);
}

void udata(wmfAPI*, wmfUserData_t*) {}

void regionFrame(wmfAPI* API, wmfPolyRectangle_t* r)
{
    Device& dev = device(API);
    if (!r->TL || !r->BR || r->dc->ROPmode == R2_NOP) return;
    dev.begin(r->dc);
    const QBrush b = brush(dev, r->dc);
    for (unsigned i = 0; i < r->count; ++i) {
        const QRectF box = rect(r->TL[i], r->BR[i]);
        QPainterPath outline;
        outline.addRect(box);
        outline.addRect(box.adjusted(r->width, r->height, -r->width, -r->height));
        outline.setFillRule(Qt::OddEvenFill);
        dev.painter.fillPath(outline, b);
    }
}

void regionPaint(wmfAPI* API, wmfPolyRectangle_t* r)
{
    Device& dev = device(API);
    if (!r->TL || !r->BR || r->dc->ROPmode == R2_NOP) return;
    dev.begin(r->dc);
    const QBrush b = brush(dev, r->dc);
    for (unsigned i = 0; i < r->count; ++i)
        dev.painter.fillRect(rect(r->TL[i], r->BR[i]), b);
}

void regionClip(wmfAPI* API, wmfPolyRectangle_t* r)
{
    Device& dev = device(API);
    dev.clip = QPainterPath();
    dev.clipped = r->count > 0 && r->TL && r->BR;
    if (!dev.clipped) return;
    const QTransform toPicture = dev.transform(r->dc);
    for (unsigned i = 0; i < r->count; ++i) {
        QPainterPath one;
        one.addRect(rect(r->TL[i], r->BR[i]));
        dev.clip.addPath(toPicture.map(one));
    }
    dev.clip.setFillRule(Qt::WindingFill);
}

void setUp(wmfAPI* API)
{
    auto* FR = static_cast<wmfFunctionReference*>(API->function_reference);
    FR->device_open = deviceOpen;
    FR->device_close = deviceClose;
    FR->device_begin = deviceBegin;
    FR->device_end = deviceEnd;
    FR->flood_interior = flood;
    FR->flood_exterior = flood;
    FR->draw_pixel = drawPixel;
    FR->draw_pie = drawPie;
    FR->draw_chord = drawChord;
    FR->draw_arc = drawArc;
    FR->draw_ellipse = drawEllipse;
    FR->draw_line = drawLine;
    FR->poly_line = polyLine;
    FR->draw_polygon = drawPolygon;
    FR->draw_polypolygon = drawPolyPolygon;
    FR->draw_rectangle = drawRectangle;
    FR->rop_draw = ropDraw;
    FR->bmp_draw = bmpDraw;
    FR->bmp_read = bmpRead;
    FR->bmp_free = bmpFree;
    FR->draw_text = drawText;
    FR->udata_init = udata;
    FR->udata_copy = udata;
    FR->udata_set = udata;
    FR->udata_free = udata;
    FR->region_frame = regionFrame;
    FR->region_paint = regionPaint;
    FR->region_clip = regionClip;

    auto* fonts = static_cast<wmfFontData*>(wmf_malloc(API, sizeof(wmfFontData)));
    if (!fonts) return;
    fonts->map = fontMap;
    fonts->stringwidth = stringWidth;
    fonts->user_data = nullptr;
    API->font_data = fonts;
}

// The picture's size when the file gives none: its window extent or what it
// draws, in its units taken as pixels, made to fit the default size.
QSize naturalSize(const WmfFile& file, const wmfD_Rect& drawn)
{
    double w, h;
    if (file.setsWindowExtent() && file.windowExtent().width() != 0 && file.windowExtent().height() != 0) {
        w = std::abs(file.windowExtent().width());
        h = std::abs(file.windowExtent().height());
    } else {
        w = double(drawn.BR.x) - drawn.TL.x;
        h = double(drawn.BR.y) - drawn.TL.y;
    }
    if (!(w > 0 && h > 0) || !std::isfinite(w) || !std::isfinite(h)) return {};
    const double shrink = std::min({1.0, WmfPlayer::DefaultWidth / w, WmfPlayer::DefaultHeight / h});
    return QSize(std::max(1, int(std::lround(w * shrink))), std::max(1, int(std::lround(h * shrink))));
}

struct Api
{
    wmfAPI* api = nullptr;
    ~Api()
    {
        if (api) wmf_lite_destroy(api);
    }
};

} // namespace

QImage WmfPlayer::paint(const WmfFile& file, qint64 maxPixels)
{
    Device dev;
    dev.file = &file;
    QByteArray bytes = file.bytes();

    wmfAPI_Options options{};
    options.function = setUp;
    Api handle;
    const unsigned long flags =
        WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    if (wmf_lite_create(&handle.api, flags, &options) != wmf_E_None || !handle.api || !handle.api->font_data)
        return {};
    wmfAPI* API = handle.api;
    API->device_data = &dev;
    if (wmf_mem_open(API, reinterpret_cast<unsigned char*>(bytes.data()), long(bytes.size())) != wmf_E_None)
        return {};
    if (wmf_scan(API, 0, &dev.drawn) != wmf_E_None) return {};

    dev.size = file.frameSize();
    if (!dev.size.isValid()) dev.size = naturalSize(file, dev.drawn);
    if (!dev.size.isValid() || dev.size.width() > MaxSide || dev.size.height() > MaxSide ||
        qint64(dev.size.width()) * dev.size.height() > maxPixels)
        return {};
    dev.image = QImage(dev.size, QImage::Format_ARGB32_Premultiplied);
    if (dev.image.isNull()) return {};
    dev.image.fill(Qt::transparent);
    dev.painter.begin(&dev.image);
    dev.painter.setRenderHint(QPainter::Antialiasing, true);
    wmfD_Rect played{};
    const wmf_error_t result = wmf_play(API, 0, &played);
    dev.painter.end();
    if (result != wmf_E_None) return {};
    return dev.image;
}
