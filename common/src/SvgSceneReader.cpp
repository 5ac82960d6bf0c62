// SPDX-License-Identifier: GPL-3.0-or-later
#include "SvgSceneReader.h"

#include <QBuffer>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QStringDecoder>
#include <QVarLengthArray>
#include <QXmlStreamReader>
#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// Turns degrees into radians for arcs, rotate() and the skews, and radians back into degrees for a
// clip's rotation.
constexpr double kPi = 3.14159265358979323846;

// Limits that keep a damaged or hostile file from exhausting the stack, the
// memory or the time of the program (see Scene.h).
constexpr int kMaxDepth = 256;          // levels of elements below the root
// Counted over the whole document, not per <use>: once the copies pass this many nodes, readUse
// raises an error and run() refuses the file.
constexpr qsizetype kMaxUseNodes = 100000;  // nodes that <use> copies may add in all
// Every data-frame is clamped to [0, 15999], so the frameCount that link() derives as the largest
// frame plus one is at most 16000.
constexpr int kMaxFrame = 15999;        // a clip has at most 16000 frames
// A positive data-fps below this is raised to it; zero, a negative number or unreadable text gives
// 0.
constexpr double kMinFps = 0.001;       // frames that play by themselves: one per 1000 s at least

// A number of the file as an int in [lo, hi]; NaN gives lo.
int boundedInt(double v, int lo, int hi)
{
    // The negated test also catches NaN, because every comparison with NaN is false. Examples: NaN
    // gives lo, 1e9 with hi 15999 gives 15999, and 2.7 truncates to 2.
    if (!(v >= lo))
        return lo;
    if (v >= hi)
        return hi;
    // Here v lies in [lo, hi), so the conversion cannot overflow an int.
    return int(v);
}

// --- Characters -----------------------------------------------------------

// QChar::isSpace() and isDigit(), answered without a call for ASCII.
inline bool isBlank(QChar c)
{
    // The ASCII blanks are space and the codes 9 to 13 (tab, line feed, vertical tab, form feed,
    // carriage return); anything above ASCII goes to the full Unicode test.
    const char16_t u = c.unicode();
    if (u < 0x80)
        return u == u' ' || (u >= 9 && u <= 13);
    return c.isSpace();
}
inline bool isDigitChar(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return u >= u'0' && u <= u'9';
    return c.isDigit();
}

// Decides whether Lowered may take its cheap path; empty text counts as ASCII.
bool isAscii(QStringView s)
{
    for (QChar c : s) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

// Text as QString::toLower() gives it; ASCII text is lowered in place of
// a new string.
class Lowered
{
public:
    // For ASCII text only A to Z are shifted by 32 into an inline buffer, which stays off the heap
    // up to 64 characters. For other text the full Unicode lowering is made into m_string. Either
    // way m_view points into this object's own memory, so "Stroke-Width" reads as "stroke-width".
    explicit Lowered(QStringView s)
    {
        if (isAscii(s)) {
            m_buffer.resize(s.size());
            for (qsizetype i = 0; i < s.size(); ++i) {
                const char16_t u = s[i].unicode();
                m_buffer[i] = (u >= u'A' && u <= u'Z') ? char16_t(u + 32) : u;
            }
            m_view = QStringView(m_buffer.constData(), m_buffer.size());
        } else {
            m_string = s.toString().toLower();
            m_view = m_string;
        }
    }
    // Copying is forbidden because m_view points into this object's own buffer or string: a copy
    // would keep a view into memory of the old object.
    Lowered(const Lowered&) = delete;
    Lowered& operator=(const Lowered&) = delete;
    QStringView view() const { return m_view; }

private:
    QVarLengthArray<char16_t, 64> m_buffer;
    QString m_string;
    QStringView m_view;
};

// --- Numbers ------------------------------------------------------------

class NumberScanner
{
public:
    // Keeps only a view, so the text must outlive the scanner; reading starts at position 0.
    explicit NumberScanner(QStringView s) : m_s(s) {}

    // Any run of blanks and commas separates numbers, so "1,,2" and "1 , 2" both read as 1 and 2.
    void skipSeparators()
    {
        while (m_pos < m_s.size() && (isBlank(m_s[m_pos]) || m_s[m_pos] == u','))
            ++m_pos;
    }
    // Skips separators first, so trailing blanks or commas count as the end of the text.
    bool atEnd()
    {
        skipSeparators();
        return m_pos >= m_s.size();
    }
    QChar peek() const { return m_pos < m_s.size() ? m_s[m_pos] : QChar(); }
    void advance() { ++m_pos; }
    qsizetype position() const { return m_pos; }

    // Reads an optional sign, integer digits, an optional fraction and an optional exponent; at
    // least one mantissa digit is needed, so ".5" and "5." are numbers but "." and "-" are not. On
    // failure only the separators have been consumed. Units after the number stay unread: "12px"
    // reads 12 and leaves "px".
    bool number(double& out)
    {
        skipSeparators();
        const qsizetype start = m_pos;
        qsizetype p = m_pos;
        const qsizetype n = m_s.size();
        bool ascii = true;      // all digits ASCII ones
        bool nonZero = false;   // a digit 1-9 before the exponent
        auto digit = [&](qsizetype i) {
            const char16_t u = m_s[i].unicode();
            if (u >= u'0' && u <= u'9') {
                nonZero = nonZero || u != u'0';
                return true;
            }
            if (u < 0x80 || !m_s[i].isDigit())
                return false;
            ascii = false;
            return true;
        };
        if (p < n && (m_s[p] == u'+' || m_s[p] == u'-'))
            ++p;
        bool digits = false;
        while (p < n && digit(p)) {
            ++p;
            digits = true;
        }
        // The fraction is optional, and digits on either side of the point are enough.
        if (p < n && m_s[p] == u'.') {
            ++p;
            while (p < n && digit(p)) {
                ++p;
                digits = true;
            }
        }
        if (!digits)
            return false;
        // The exponent is taken only when a digit follows its optional sign: "3e" and "3e+" stop
        // before the 'e', which stays for the caller (pathFrom relies on this).
        if (p < n && (m_s[p] == u'e' || m_s[p] == u'E')) {
            qsizetype q = p + 1;
            if (q < n && (m_s[q] == u'+' || m_s[q] == u'-'))
                ++q;
            if (q < n && isDigitChar(m_s[q])) {
                while (q < n && isDigitChar(m_s[q])) {
                    if (m_s[q].unicode() >= 0x80)
                        ascii = false;
                    ++q;
                }
                p = q;
            }
        }
        // The position moves past the token before it is converted, so a token that fails to
        // convert is still consumed and the next call starts after it.
        m_pos = p;
        if (ascii && fastNumber(m_s.mid(start, p - start), nonZero, out))
            return true;
        bool ok = false;
        out = m_s.mid(start, p - start).toDouble(&ok);
        return ok;
    }

    // A flag is one character, '0' or '1', and needs no separator after it. Example: in the arc
    // "A5 5 0 1110 10" the flags read 1 and 1, and the endpoint reads 10, 10.
    bool flag(bool& out)
    {
        skipSeparators();
        if (m_pos < m_s.size() && (m_s[m_pos] == u'0' || m_s[m_pos] == u'1')) {
            out = m_s[m_pos] == u'1';
            ++m_pos;
            return true;
        }
        return false;
    }

private:
    QStringView m_s;
    qsizetype m_pos = 0;

    // An ASCII number (as scanned above) converted as toDouble() converts
    // it: both round correctly.  False for what toDouble() may answer
    // otherwise: overflow, underflow to zero, very long numbers.
    static bool fastNumber(QStringView token, bool nonZero, double& out)
    {
        char buffer[64];
        qsizetype i = token.startsWith(u'+') ? 1 : 0;
        const qsizetype size = token.size() - i;
        if (size > qsizetype(sizeof buffer))
            return false;
        for (qsizetype k = 0; k < size; ++k)
            buffer[k] = char(token[i + k].unicode());
        double v = 0;
        const auto [end, ec] = std::from_chars(buffer, buffer + size, v);
        if (ec != std::errc() || end != buffer + size || !std::isfinite(v) || (v == 0 && nonZero))
            return false;
        out = v;
        return true;
    }
};

// The first number in the text, with anything after it ignored: "12px" gives 12 and "50%" gives
// 50. Text with no number gives fallback.
double length(QStringView text, double fallback = 0)
{
    double v = 0;
    NumberScanner sc(text);
    return sc.number(v) ? v : fallback;
}

using Numbers = QVarLengthArray<double, 8>;

// Collects numbers until the first thing that is not one: "1 2 x 3" gives {1, 2}, and an empty
// text gives an empty list. Up to eight numbers are stored inline.
Numbers numberList(QStringView text)
{
    Numbers out;
    NumberScanner sc(text);
    double v = 0;
    while (sc.number(v))
        out.append(v);
    return out;
}

// --- Arcs ---------------------------------------------------------------

void arcTo(QPainterPath& path, double x0, double y0, double rx, double ry, double phiDeg,
           bool large, bool sweep, double x, double y)
{
    // An arc whose endpoints coincide draws nothing, and the current point stays where it is.
    if (x0 == x && y0 == y)
        return;
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x) || !std::isfinite(y))
        return;
    // The signs of the radii are ignored, and a zero radius turns the arc into a straight line to
    // the endpoint.
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    if (rx == 0 || ry == 0) {
        path.lineTo(x, y);
        return;
    }
    // Half the chord between the endpoints is rotated into the ellipse's own axes, giving (x1p,
    // y1p). From that, the centre and the angles are found in those axes and mapped back.
    const double phi = phiDeg * kPi / 180.0;
    const double c = std::cos(phi), s = std::sin(phi);
    const double dx2 = (x0 - x) / 2, dy2 = (y0 - y) / 2;
    const double x1p = c * dx2 + s * dy2;
    const double y1p = -s * dx2 + c * dy2;
    const double lambda = (x1p * x1p) / (rx * rx) + (y1p * y1p) / (ry * ry);
    // A lambda above 1 means the radii are too small to reach from one endpoint to the other, so
    // both grow by sqrt(lambda) until the ellipse just fits. Example: from (0,0) to (10,0) with rx
    // = ry = 1, lambda is 25 and both radii become 5.
    if (lambda > 1) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    const double rx2 = rx * rx, ry2 = ry * ry;
    const double num = rx2 * ry2 - rx2 * y1p * y1p - ry2 * x1p * x1p;
    const double den = rx2 * y1p * y1p + ry2 * x1p * x1p;
    // The max with zero absorbs rounding once the radii were grown, where num should be exactly 0.
    // In the example num is 625 - 625 = 0, so the centre falls on the chord's midpoint (5, 0).
    double coef = den > 0 ? std::sqrt(std::max(0.0, num / den)) : 0;
    // Of the two ellipses through the endpoints, the sign picks the centre on the side that the
    // large-arc and sweep flags ask for.
    if (large == sweep)
        coef = -coef;
    const double cxp = coef * rx * y1p / ry;
    const double cyp = -coef * ry * x1p / rx;
    const double cx = c * cxp - s * cyp + (x0 + x) / 2;
    const double cy = s * cxp + c * cyp + (y0 + y) / 2;
    auto angle = [](double ux, double uy, double vx, double vy) {
        return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
    };
    // u and v are the directions from the centre to the start and to the end on the unit circle.
    // theta1 is the start angle and dtheta the angle swept; in the example that is half a turn.
    const double ux = (x1p - cxp) / rx, uy = (y1p - cyp) / ry;
    const double vx = (-x1p - cxp) / rx, vy = (-y1p - cyp) / ry;
    const double theta1 = angle(1, 0, ux, uy);
    double dtheta = angle(ux, uy, vx, vy);
    // The sweep flag fixes the direction: without it the sweep must be negative, with it positive,
    // and a full turn is added or taken away to make it so.
    if (!sweep && dtheta > 0)
        dtheta -= 2 * kPi;
    else if (sweep && dtheta < 0)
        dtheta += 2 * kPi;
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(dtheta) || !std::isfinite(theta1)) {
        path.lineTo(x, y);  // radii too large to draw an arc with
        return;
    }
    // One cubic per quarter turn at most, and between 1 and 4 cubics. The 1e-9 stops an exact
    // quarter turn from rounding up to two. Half a turn gives 2 segments.
    const int segments = std::clamp(int(std::ceil(std::fabs(dtheta) / (kPi / 2) - 1e-9)), 1, 4);
    const double delta = dtheta / segments;
    // The distance of the control points along the tangent for a cubic that follows an arc of
    // angle delta on the unit circle; for a quarter turn it is about 0.552.
    const double t = 4.0 / 3.0 * std::tan(delta / 4);
    // Takes a point of the unit circle to the ellipse: scaled by the radii, rotated by phi and
    // moved to the centre.
    auto map = [&](double X, double Y) {
        return QPointF(cx + rx * X * c - ry * Y * s, cy + rx * X * s + ry * Y * c);
    };
    for (int i = 0; i < segments; ++i) {
        const double th1 = theta1 + i * delta;
        const double th2 = th1 + delta;
        const double c1 = std::cos(th1), s1 = std::sin(th1);
        const double c2 = std::cos(th2), s2 = std::sin(th2);
        // The last segment ends exactly on the given endpoint, not on the mapped one, so rounding
        // leaves no gap before the next command.
        const QPointF end = (i == segments - 1) ? QPointF(x, y) : map(c2, s2);
        path.cubicTo(map(c1 - t * s1, s1 + t * c1), map(c2 + t * s2, s2 - t * c2), end);
    }
}

// --- Styles -------------------------------------------------------------

struct Inherited
{
    // The style that passes from an element to its children; the defaults are a black fill, no
    // stroke (an invalid colour), width 1 and a 16 px font of weight 400.
    bool hasFill = true;
    QColor fill = Qt::black;
    QColor stroke;
    double strokeWidth = 1;
    Qt::PenCapStyle cap = Qt::FlatCap;
    Qt::PenJoinStyle join = Qt::MiterJoin;
    double miterLimit = 4;
    double fillOpacity = 1;
    double strokeOpacity = 1;
    Qt::FillRule fillRule = Qt::WindingFill;
    bool hidden = false;  // visibility="hidden"
    QStringList fontFamilies{QStringLiteral("DejaVu Sans")};
    double fontSize = 16;
    int fontWeight = 400;
    bool italic = false;
    // 0 start, 1 middle, 2 end, as applyStyle() sets it; layoutText() shifts each chunk of text by
    // it.
    int anchor = 0;
};

// The attributes the reader looks at.  The presentation properties come
// first: a style="" declaration may give them too.
enum class Name : int {
    // The order must match kNames entry for entry. Only the names before Style, the presentation
    // properties, are taken from a style="" declaration.
    Fill, Stroke, StrokeWidth, StrokeLinecap, StrokeLinejoin, StrokeMiterlimit, FillOpacity,
    StrokeOpacity, FillRule, Visibility, FontFamily, FontSize, FontWeight, FontStyle, TextAnchor,
    Display, Opacity,
    Style, Transform, Id, Href, XlinkHref, X, Y, Dx, Dy, Width, Height, Rx, Ry, R, Cx, Cy, X1, Y1,
    X2, Y2, Points, D, ViewBox, DataClip, DataFrame, DataColour, DataDrag, DataTarget, DataArgs,
    DataClick, DataFps, DataLoop, DataCursor, DataBgcolor,
    Count
};
// Fill up to Opacity: 17 properties, the size of Attributes' style arrays.
constexpr int kPropertyCount = int(Name::Opacity) + 1;
constexpr int kNameCount = int(Name::Count);

// Indexed by Name. Names are matched exactly and with case, as XML writes them, except keys inside
// style="", which are lowered first.
constexpr const char16_t* kNames[kNameCount] = {
    u"fill", u"stroke", u"stroke-width", u"stroke-linecap", u"stroke-linejoin",
    u"stroke-miterlimit", u"fill-opacity", u"stroke-opacity", u"fill-rule", u"visibility",
    u"font-family", u"font-size", u"font-weight", u"font-style", u"text-anchor", u"display",
    u"opacity",
    u"style", u"transform", u"id", u"href", u"xlink:href", u"x", u"y", u"dx", u"dy", u"width",
    u"height", u"rx", u"ry", u"r", u"cx", u"cy", u"x1", u"y1", u"x2", u"y2", u"points", u"d",
    u"viewBox", u"data-clip", u"data-frame", u"data-colour", u"data-drag", u"data-target",
    u"data-args", u"data-click", u"data-fps", u"data-loop", u"data-cursor", u"data-bgcolor"};

// The attribute a name stands for, -1 for none we read.
int nameIndex(QStringView name)
{
    // Must be at least the length of the longest name, 17 for "stroke-miterlimit", or that name
    // could never be found.
    constexpr int kLongest = 20;
    // Built once, on the first call, as a function-local static. It groups the name indices by
    // length, so a lookup compares only names of the same length. Example: a one-letter name is
    // compared only with "x", "y" and "r".
    struct Table
    {
        // The names by length: entries [start[n], start[n + 1]) of order.
        int start[kLongest + 2] = {};
        int order[kNameCount] = {};
        int lengths[kNameCount] = {};
        Table()
        {
            for (int i = 0; i < kNameCount; ++i)
                lengths[i] = int(std::char_traits<char16_t>::length(kNames[i]));
            int k = 0;
            for (int n = 0; n <= kLongest; ++n) {
                start[n] = k;
                for (int i = 0; i < kNameCount; ++i) {
                    if (lengths[i] == n)
                        order[k++] = i;
                }
            }
            // Closes the last group, so start[n + 1] exists for every n up to kLongest.
            start[kLongest + 1] = k;
        }
    };
    static const Table table;
    const qsizetype n = name.size();
    // Longer names match nothing, and the test keeps start[n + 1] inside the table.
    if (n > kLongest)
        return -1;
    const char16_t* s = name.utf16();
    for (int k = table.start[n]; k < table.start[n + 1]; ++k) {
        const int i = table.order[k];
        if (std::char_traits<char16_t>::compare(s, kNames[i], size_t(n)) == 0)
            return i;
    }
    return -1;
}

class Attributes
{
public:
    // The values are views into a (the first attribute of a name counts);
    // use them before the reader moves on.
    explicit Attributes(const QXmlStreamAttributes& a)
    {
        // Names are matched with their prefix, so "xlink:href" finds its own entry. When a name
        // appears twice, the first value counts and later ones are ignored.
        for (const QXmlStreamAttribute& at : a) {
            const int i = nameIndex(at.qualifiedName());
            if (i >= 0 && !m_has[i]) {
                m_has[i] = true;
                m_values[i] = at.value();
            }
        }
        // Only presentation properties are read from style="": a "transform:" in it is ignored.
        // Keys are lowered and trimmed, values only trimmed, and a later declaration of the same
        // property replaces an earlier one.
        const QStringView style = m_values[int(Name::Style)];
        if (style.isEmpty())
            return;
        // Declarations "name: value" apart by ';'; the last one of a name counts.
        qsizetype from = 0;
        // The <= lets the piece after the last ';' be read too. A style that ends with ';' leaves
        // an empty last piece, which has no colon and is skipped.
        while (from <= style.size()) {
            qsizetype to = style.indexOf(u';', from);
            if (to < 0)
                to = style.size();
            const QStringView decl = style.mid(from, to - from);
            from = to + 1;
            const qsizetype colon = decl.indexOf(u':');
            if (colon < 0)
                continue;
            const Lowered key(decl.left(colon).trimmed());
            const int i = nameIndex(key.view());
            if (i >= 0 && i < kPropertyCount) {
                m_inStyle[i] = true;
                m_style[i] = decl.mid(colon + 1).trimmed();
            }
        }
    }
    // A presentation property: the style="" declaration wins over the attribute.
    QStringView prop(Name name) const
    {
        const int i = int(name);
        if (m_inStyle[i])
            return m_style[i];
        return m_values[i].isEmpty() ? QStringView() : m_values[i].trimmed();
    }
    // Untrimmed, and empty when the attribute is absent; has() tells an absent attribute from an
    // empty one.
    QStringView attr(Name name) const { return m_values[int(name)]; }
    bool has(Name name) const { return m_has[int(name)]; }

private:
    bool m_has[kNameCount] = {};
    QStringView m_values[kNameCount];
    bool m_inStyle[kPropertyCount] = {};
    QStringView m_style[kPropertyCount];
};

// A trailing '%' divides by 100 and the result is clamped to [0, 1]: "50%" gives 0.5 and "2" gives
// 1. Empty text returns fallback untouched.
double opacityValue(QStringView v, double fallback)
{
    if (v.isEmpty())
        return fallback;
    double d = length(v, fallback);
    if (v.endsWith(u'%'))
        d /= 100.0;
    return std::clamp(d, 0.0, 1.0);
}

// Defined in the second anonymous namespace further down, and also reached through
// SvgSceneReader's public parse functions.
QColor colourFrom(QStringView text, bool* isNone = nullptr);
QTransform transformFrom(QStringView text);
QPainterPath pathFrom(QStringView text);

// Each property changes st only when it is given and understood; an unknown keyword or an
// unreadable colour keeps the inherited value. Keywords are compared with case, as written.
void applyStyle(const Attributes& a, Inherited& st)
{
    QStringView v = a.prop(Name::Fill);
    if (!v.isEmpty()) {
        bool none = false;
        const QColor c = colourFrom(v, &none);
        // "none" and "transparent" turn the fill off, while a readable colour turns it back on
        // below an ancestor that had it off.
        if (none)
            st.hasFill = false;
        else if (c.isValid()) {
            st.hasFill = true;
            st.fill = c;
        }
    }
    v = a.prop(Name::Stroke);
    if (!v.isEmpty()) {
        bool none = false;
        const QColor c = colourFrom(v, &none);
        // An invalid colour is what finishShape() reads as having no stroke.
        if (none)
            st.stroke = QColor();
        else if (c.isValid())
            st.stroke = c;
    }
    v = a.prop(Name::StrokeWidth);
    // Negative widths become 0, which finishShape() treats as no stroke; unreadable text keeps the
    // inherited width.
    if (!v.isEmpty())
        st.strokeWidth = std::max(0.0, length(v, st.strokeWidth));
    v = a.prop(Name::StrokeLinecap);
    if (!v.isEmpty()) {
        if (v == u"round")
            st.cap = Qt::RoundCap;
        else if (v == u"square")
            st.cap = Qt::SquareCap;
        else if (v == u"butt")
            st.cap = Qt::FlatCap;
    }
    v = a.prop(Name::StrokeLinejoin);
    if (!v.isEmpty()) {
        if (v == u"round")
            st.join = Qt::RoundJoin;
        else if (v == u"bevel")
            st.join = Qt::BevelJoin;
        else if (v == u"miter")
            st.join = Qt::SvgMiterJoin;
    }
    v = a.prop(Name::StrokeMiterlimit);
    if (!v.isEmpty())
        st.miterLimit = std::max(1.0, length(v, st.miterLimit));
    // Always assigned, because opacityValue() returns the inherited value when the property is
    // absent.
    st.fillOpacity = opacityValue(a.prop(Name::FillOpacity), st.fillOpacity);
    st.strokeOpacity = opacityValue(a.prop(Name::StrokeOpacity), st.strokeOpacity);
    v = a.prop(Name::FillRule);
    if (!v.isEmpty()) {
        if (v == u"evenodd")
            st.fillRule = Qt::OddEvenFill;
        else if (v == u"nonzero")
            st.fillRule = Qt::WindingFill;
    }
    v = a.prop(Name::Visibility);
    if (!v.isEmpty()) {
        // "collapse" counts as hidden. A hidden element is still read, with displayed set false.
        if (v == u"hidden" || v == u"collapse")
            st.hidden = true;
        else if (v == u"visible")
            st.hidden = false;
    }
    v = a.prop(Name::FontFamily);
    if (!v.isEmpty()) {
        QStringList fams;
        // Quotes around a name are stripped, and the generic names become DejaVu families: "'My
        // Font', serif" gives My Font, then DejaVu Serif. If no name remains, the inherited list
        // stays.
        for (QStringView f : v.split(u',', Qt::SkipEmptyParts)) {
            f = f.trimmed();
            if (f.size() >= 2 && (f.front() == u'\'' || f.front() == u'"'))
                f = f.mid(1, f.size() - 2);
            if (f == u"sans-serif")
                fams << QStringLiteral("DejaVu Sans");
            else if (f == u"serif")
                fams << QStringLiteral("DejaVu Serif");
            else if (f == u"monospace")
                fams << QStringLiteral("DejaVu Sans Mono");
            else if (!f.isEmpty())
                fams << f.toString();
        }
        if (!fams.isEmpty())
            st.fontFamilies = fams;
    }
    v = a.prop(Name::FontSize);
    if (!v.isEmpty())
        st.fontSize = std::max(0.1, length(v, st.fontSize));
    v = a.prop(Name::FontWeight);
    // Keywords give 700 or 400, and numbers are clamped to [1, 1000]: "650" gives 650 and "1200"
    // gives 1000. Unreadable text keeps the current weight.
    if (v == u"bold" || v == u"bolder")
        st.fontWeight = 700;
    else if (v == u"normal" || v == u"lighter")
        st.fontWeight = 400;
    else if (!v.isEmpty())
        st.fontWeight = boundedInt(length(v, st.fontWeight), 1, 1000);
    v = a.prop(Name::FontStyle);
    if (!v.isEmpty()) {
        if (v == u"italic" || v == u"oblique")
            st.italic = true;
        else if (v == u"normal")
            st.italic = false;
    }
    v = a.prop(Name::TextAnchor);
    if (!v.isEmpty()) {
        if (v == u"middle")
            st.anchor = 1;
        else if (v == u"end")
            st.anchor = 2;
        else if (v == u"start")
            st.anchor = 0;
    }
}


// Visibility and fill rule are not copied: callers turn hidden into displayed, and the fill rule
// is set on the shape's path.
void copyStyle(const Inherited& st, SceneNode* n)
{
    n->hasFill = st.hasFill;
    n->fill = st.fill;
    n->stroke = st.stroke;
    n->strokeWidth = st.strokeWidth;
    n->cap = st.cap;
    n->join = st.join;
    n->miterLimit = st.miterLimit;
    n->fillOpacity = st.fillOpacity;
    n->strokeOpacity = st.strokeOpacity;
    n->fontFamilies = st.fontFamilies;
    n->fontSize = st.fontSize;
    n->fontWeight = st.fontWeight;
    n->italic = st.italic;
    n->anchor = st.anchor;
}

// Bounds are taken from the control points, which enclose the curves, and grown by half the stroke
// width. Example: a rect stroked 4 wide with miter joins and limit 4 grows by 2 × 4 = 8. A circle
// has no line elements, so it grows by 2, or by 3 with square caps.
void finishShape(SceneNode* n)
{
    QRectF b = n->path.controlPointRect();
    if (n->stroke.isValid() && n->strokeWidth > 0) {
        double grow = n->strokeWidth / 2;
        // Miter joins reach out at corners only (curves have none).
        bool corners = false;
        // The scan stops at the first line element, the only kind of element that makes a corner.
        for (int i = 0; i < n->path.elementCount() && !corners; ++i)
            corners = n->path.elementAt(i).type == QPainterPath::LineToElement;
        if (corners && (n->join == Qt::MiterJoin || n->join == Qt::SvgMiterJoin))
            grow *= std::max(1.0, n->miterLimit);
        else if (n->cap == Qt::SquareCap || corners)
            grow *= 1.5;
        b.adjust(-grow, -grow, grow, grow);
    }
    n->localBounds = b;
}

// Callers pass the value already lowered and trimmed. An unknown name sets ok to false, and the
// clip's cursor is then left as it was.
Qt::CursorShape cursorFrom(QStringView v, bool& ok)
{
    ok = true;
    if (v == u"hand" || v == u"pointer")
        return Qt::PointingHandCursor;
    if (v == u"cross" || v == u"crosshair")
        return Qt::CrossCursor;
    if (v == u"arrow" || v == u"default")
        return Qt::ArrowCursor;
    if (v == u"move")
        return Qt::SizeAllCursor;
    ok = false;
    return Qt::ArrowCursor;
}

// Line breaks are dropped without a trace, and every other run of whitespace becomes one space:
// "a\nb" gives "ab", and "a \n  b" gives "a b".
QString collapseBlanks(const QString& s)
{
    QString out;
    out.reserve(s.size());
    bool blank = false;
    for (QChar ch : s) {
        if (ch == u'\n' || ch == u'\r')
            continue;
        if (ch.isSpace()) {
            if (!blank)
                out += u' ';
            blank = true;
        } else {
            out += ch;
            blank = false;
        }
    }
    return out;
}

// The position attributes of a <text> or <tspan>.
struct TextPosition
{
    // Each list keeps all its numbers, but only the first of each is used, through value(0), which
    // gives 0 for an empty list.
    TextPosition() = default;
    explicit TextPosition(const Attributes& a)
        : xs(numberList(a.attr(Name::X))), ys(numberList(a.attr(Name::Y))),
          dxs(numberList(a.attr(Name::Dx))), dys(numberList(a.attr(Name::Dy)))
    {
    }
    Numbers xs, ys, dxs, dys;
};

// --- The reader ---------------------------------------------------------

class Reader
{
public:
    explicit Reader(QXmlStreamReader& xml) : m_xml(xml) {}

    // The first start element must be <svg>, compared by local name; otherwise the document is
    // refused. After readRoot() the answer is true unless <use> copies were refused, because
    // readRoot() always sets doc.root: a file broken partway keeps what was read before the fault.
    bool run(SvgSceneReader::Document& doc)
    {
        while (!m_xml.atEnd()) {
            m_xml.readNext();
            if (m_xml.isStartElement()) {
                if (m_xml.name() != u"svg")
                    return false;
                readRoot(doc);
                if (m_refused)
                    return false;
                return !m_xml.hasError() || doc.root != nullptr;
            }
        }
        // Text with no start element at all is refused.
        return false;
    }

private:
    QXmlStreamReader& m_xml;
    // The first element read under each id. The pointers lead into nodes owned by the tree or by
    // m_defs, and <use> may refer only to elements read earlier.
    QHash<QString, SceneNode*> m_ids;
    // The contents of <defs>, kept for as long as the reader lives so that m_ids may point into
    // them; they are never added to the document's tree.
    std::vector<std::unique_ptr<SceneNode>> m_defs;
    int m_depth = 0;                  // levels of the element being read
    bool m_warnedDepth = false;
    qsizetype m_useNodes = 0;         // nodes added by <use> copies so far
    bool m_refused = false;

    // Whether an element one level below the current one may be read; the
    // first one too deep is reported.
    bool roomBelow()
    {
        if (m_depth < kMaxDepth)
            return true;
        if (!m_warnedDepth)
            qWarning("Scene: elements nested more than %d levels deep are left out (line %lld)",
                     kMaxDepth, qlonglong(m_xml.lineNumber()));
        m_warnedDepth = true;
        return false;
    }

    // The root is always a clip named "_root". Its attributes give the document's size, its
    // background and the style that every element inherits.
    void readRoot(SvgSceneReader::Document& doc)
    {
        auto root = std::make_unique<SceneNode>();
        root->makeClip().clipName = QStringLiteral("_root");
        Inherited st;
        {
            const QXmlStreamAttributes xa = m_xml.attributes();
            Attributes a(xa);
            const Numbers vb = numberList(a.attr(Name::ViewBox));
            // A viewBox needs four numbers and a positive width and height. Otherwise width and
            // height are used, 550 by 400 when absent: viewBox="0 0 0 10" falls back to them.
            if (vb.size() == 4 && vb[2] > 0 && vb[3] > 0)
                doc.viewBox = QRectF(vb[0], vb[1], vb[2], vb[3]);
            else
                doc.viewBox = QRectF(0, 0, length(a.attr(Name::Width), 550), length(a.attr(Name::Height), 400));
            if (a.has(Name::DataBgcolor))
                doc.background = colourFrom(a.attr(Name::DataBgcolor));
            applyStyle(a, st);
            readClipRoles(a, root.get());
            root->opacity = opacityValue(a.prop(Name::Opacity), 1);
        }
        readChildren(root.get(), st);
        doc.root = std::move(root);
    }

    void readClipRoles(const Attributes& a, SceneNode* n)
    {
        // Any value but "0" makes the clip draggable, an empty one too; the same goes for
        // data-loop below.
        if (a.has(Name::DataDrag))
            n->makeClip().draggable = a.attr(Name::DataDrag).trimmed() != u"0";
        // A target and a clickable clip both take data-args, so a clip that is both shares one set
        // of arguments.
        if (a.has(Name::DataTarget)) {
            n->makeClip().isTarget = true;
            n->makeClip().targetCommand = a.attr(Name::DataTarget).toString();
            n->makeClip().targetArgs = a.attr(Name::DataArgs).toString();
        }
        if (a.has(Name::DataClick)) {
            n->makeClip().isClickable = true;
            n->makeClip().clickCommand = a.attr(Name::DataClick).toString();
            n->makeClip().clickArgs = a.attr(Name::DataArgs).toString();
        }
        if (a.has(Name::DataFps)) {
            const double fps = length(a.attr(Name::DataFps));
            n->makeClip().fps = fps > 0 ? std::max(kMinFps, fps) : 0.0;
        }
        if (a.has(Name::DataLoop))
            n->makeClip().loop = a.attr(Name::DataLoop).trimmed() != u"0";
        if (a.has(Name::DataCursor)) {
            bool ok = false;
            const Lowered v(a.attr(Name::DataCursor).trimmed());
            const Qt::CursorShape c = cursorFrom(v.view(), ok);
            if (ok)
                n->makeClip().cursor = c;
        }
    }

    // -1 when there is no data-colour, so that link() passes down the nearest ancestor's mark. The
    // value is trimmed and compared without case: "stroke", "both", "none" or "0", and anything
    // else, an empty value too, marks the fill.
    static int colourMark(const Attributes& a)
    {
        if (!a.has(Name::DataColour))
            return -1;
        const Lowered lowered(a.attr(Name::DataColour).trimmed());
        const QStringView v = lowered.view();
        if (v == u"stroke")
            return SceneNode::ColourStroke;
        if (v == u"both")
            return SceneNode::ColourBoth;
        if (v == u"none" || v == u"0")
            return SceneNode::NoColour;
        return SceneNode::ColourFill;
    }

    // Reads the children of the current element into parent.
    void readChildren(SceneNode* parent, const Inherited& st)
    {
        while (m_xml.readNextStartElement()) {
            if (!roomBelow()) {
                m_xml.skipCurrentElement();
                continue;
            }
            ++m_depth;
            const bool read = readElement(parent, st);
            --m_depth;
            if (!read)
                m_xml.skipCurrentElement();
        }
    }

    // Reads the current start element; false when it is to be skipped.
    bool readElement(SceneNode* parent, const Inherited& inherited)
    {
        // <defs> is read with the inherited style into a holder of its own, which is not added to
        // the parent and so is never drawn.
        const QStringView name = m_xml.name();
        if (name == u"defs") {
            // Kept aside for <use>; not drawn.
            auto holder = std::make_unique<SceneNode>();
            holder->parent = parent;
            readChildren(holder.get(), inherited);
            m_defs.push_back(std::move(holder));
            return true;
        }
        if (name == u"use")
            return readUse(parent, inherited);
        // Nested <svg>, <a> and <symbol> are read as plain groups; any other element is skipped
        // with its content.
        const bool isGroup = name == u"g" || name == u"svg" || name == u"a" || name == u"symbol";
        const bool isShape = name == u"path" || name == u"circle" || name == u"ellipse" ||
                             name == u"rect" || name == u"line" || name == u"polyline" ||
                             name == u"polygon";
        const bool isText = name == u"text";
        if (!isGroup && !isShape && !isText)
            return false;

        // A copy, so siblings never see each other's style.
        Inherited st = inherited;
        std::unique_ptr<SceneNode> node;
        TextPosition textAt;
        {
            // The attributes are let go before the reader moves on, so that
            // it keeps their memory for the next element.
            const QXmlStreamAttributes xa = m_xml.attributes();
            Attributes a(xa);
            // A clip drawn hidden in the file starts hidden: the movie shows it.
            const bool clipElement = name == u"g" && !a.attr(Name::DataClip).trimmed().isEmpty();
            bool startsHidden = false;
            // display="none" drops an element with all it holds, except a clip, which is kept and
            // starts hidden.
            if (a.prop(Name::Display) == u"none") {
                if (!clipElement)
                    return false;
                startsHidden = true;
            }
            applyStyle(a, st);
            // A clip hidden by its own visibility, not by an ancestor's, keeps that as its
            // starting state, and its contents are read as visible, so they draw once the clip is
            // shown. Under a hidden ancestor st.hidden stays, and its contents stay hidden.
            if (clipElement && st.hidden && !inherited.hidden) {
                startsHidden = true;
                st.hidden = false;
            }

            node = std::make_unique<SceneNode>();
            SceneNode* n = node.get();
            n->parent = parent;
            copyStyle(st, n);
            n->displayed = !st.hidden;
            n->opacity = opacityValue(a.prop(Name::Opacity), 1);
            n->transform = transformFrom(a.attr(Name::Transform));
            n->colourMark = colourMark(a);
            if (a.has(Name::DataFrame))
                n->frame = boundedInt(length(a.attr(Name::DataFrame)), 0, kMaxFrame);
            const QStringView id = a.attr(Name::Id).trimmed();
            // The first element of an id wins; later ones with the same id are not recorded.
            if (!id.isEmpty()) {
                const QString key = id.toString();
                if (!m_ids.contains(key))
                    m_ids.insert(key, n);
            }

            if (isGroup) {
                const QStringView clip = a.attr(Name::DataClip).trimmed();
                if (name == u"g" && !clip.isEmpty()) {
                    n->makeClip().clipName = clip.toString();
                    // A clip's node is always displayed; whether it shows is held in
                    // state.visible, which starts from startsHidden.
                    n->displayed = true;
                    n->state.visible = !startsHidden;
                    readClipRoles(a, n);
                    setClipStateFromTransform(n);
                }
            } else if (isText) {
                // A <text> becomes a group whose children are its runs, one per piece of character
                // data; readTextBlock() fills it.
                n->textBlock = true;
                n->kind = SceneNode::Kind::Group;
                textAt = TextPosition(a);
            } else {
                n->kind = SceneNode::Kind::Shape;
                n->path = shapePath(name, a);
                n->path.setFillRule(st.fillRule);
                // The path's fill rule must be set before finishShape() takes the bounds.
                finishShape(n);
            }
        }
        SceneNode* n = node.get();
        // The node joins its parent before its content is read. Moving the unique_ptr does not
        // move the node, so n, the parent pointers and m_ids stay valid.
        parent->children.push_back(std::move(node));
        if (isGroup)
            readChildren(n, st);
        else if (isText)
            readTextBlock(n, textAt, st);
        else
            m_xml.skipCurrentElement();
        return true;
    }

    // <use href="#id" x y transform>: a copy of the element with that id
    // (defined earlier), as a group; with data-clip the group is a clip.
    bool readUse(SceneNode* parent, const Inherited& inherited)
    {
        std::unique_ptr<SceneNode> node;
        SceneNode* source = nullptr;
        {
            // The attributes are let go before the reader moves on.
            const QXmlStreamAttributes xa = m_xml.attributes();
            Attributes a(xa);
            // The reference is looked for as href, then as xlink href in its namespace, then as an
            // attribute literally named "xlink:href" where no namespace was declared.
            QStringView ref = a.attr(Name::Href);
            if (ref.isEmpty())
                ref = xa.value(QLatin1String("http://www.w3.org/1999/xlink"), QLatin1String("href"));
            if (ref.isEmpty())
                ref = a.attr(Name::XlinkHref);
            ref = ref.trimmed();
            // Only "#id" references within the document are followed, to an element read earlier.
            // An unknown id skips the <use>.
            source = ref.startsWith(u'#') ? m_ids.value(ref.mid(1).toString(), nullptr) : nullptr;
            const QStringView clip = a.attr(Name::DataClip).trimmed();
            bool startsHidden = false;
            // Without a source the <use> is always dropped; with display="none" it is dropped
            // unless it is a clip, which is kept and starts hidden.
            if (!source || a.prop(Name::Display) == u"none") {
                if (!source || clip.isEmpty())
                    return false;
                startsHidden = true;
            }
            Inherited st = inherited;
            applyStyle(a, st);
            node = std::make_unique<SceneNode>();
            SceneNode* n = node.get();
            n->parent = parent;
            copyStyle(st, n);
            n->displayed = !st.hidden;
            n->opacity = opacityValue(a.prop(Name::Opacity), 1);
            QTransform t = transformFrom(a.attr(Name::Transform));
            // x and y shift inside the transform, as if the transform were followed by
            // translate(x, y): translate() on a QTransform acts on points before what the
            // transform held.
            t.translate(length(a.attr(Name::X)), length(a.attr(Name::Y)));
            n->transform = t;
            n->colourMark = colourMark(a);
            if (a.has(Name::DataFrame))
                n->frame = boundedInt(length(a.attr(Name::DataFrame)), 0, kMaxFrame);
            if (!clip.isEmpty()) {
                if (st.hidden && !inherited.hidden)
                    startsHidden = true;
                n->displayed = true;
                n->makeClip().clipName = clip.toString();
                n->state.visible = !startsHidden;
                readClipRoles(a, n);
                setClipStateFromTransform(n);
            }
        }
        SceneNode* n = node.get();
        // The copy starts one level below the <use>.
        const int levels = kMaxDepth - m_depth;
        bool cut = false;
        // The limit is one more than the nodes still allowed, so that the count can show an
        // overflow; the +1 below counts the <use>'s own group. Example: with 99990 used, a source
        // of 9 nodes reaches exactly 100000 and passes, but a larger one goes over and the file is
        // refused.
        const qsizetype copied = countNodes(source, levels, kMaxUseNodes - m_useNodes + 1, cut);
        m_useNodes += copied + 1;
        if (m_useNodes > kMaxUseNodes) {
            qWarning("Scene: the copies of <use> make more than %lld elements: the movie is not shown",
                     qlonglong(kMaxUseNodes));
            m_refused = true;
            m_xml.raiseError(QStringLiteral("too many elements"));
            // True keeps the caller from skipping the element: the raised error stops the reader,
            // and the node is dropped when it goes out of scope.
            return true;
        }
        if (cut && !m_warnedDepth) {
            qWarning("Scene: elements nested more than %d levels deep are left out (line %lld)",
                     kMaxDepth, qlonglong(m_xml.lineNumber()));
            m_warnedDepth = true;
        }
        // A <use> at the deepest level allowed keeps its group but copies nothing into it.
        if (levels > 0)
            n->children.push_back(source->clone(n, levels));
        parent->children.push_back(std::move(node));
        // Whatever the <use> element holds is skipped.
        m_xml.skipCurrentElement();
        return true;
    }

    // The nodes of the tree under source down to levels levels (source being
    // the first), counted up to limit; cut tells whether some lie deeper.
    static qsizetype countNodes(const SceneNode* source, int levels, qsizetype limit, bool& cut)
    {
        qsizetype count = 0;
        std::vector<std::pair<const SceneNode*, int>> todo{{source, 1}};
        while (!todo.empty() && count < limit) {
            const auto [n, level] = todo.back();
            todo.pop_back();
            if (level > levels) {
                cut = true;
                continue;
            }
            ++count;
            for (const auto& c : n->children)
                todo.emplace_back(c.get(), level + 1);
        }
        return count;
    }

    // The transform is read back into clip state. The translation gives x and y, the first
    // column's angle the rotation and its length the xscale in percent, and the determinant
    // divided by that length the yscale. Examples: scale(2,3) gives 200 and 300, and rotate(90)
    // gives rotation 90 with both scales 100. A mirror gives a negative yscale, and a first column
    // of zero length leaves rotation and scales as they were.
    static void setClipStateFromTransform(SceneNode* n)
    {
        const QTransform& t = n->transform;
        const double sx = std::hypot(t.m11(), t.m12());
        n->state.x = t.dx();
        n->state.y = t.dy();
        if (sx > 0) {
            n->state.rotation = std::atan2(t.m12(), t.m11()) * 180.0 / kPi;
            n->state.xscale = sx * 100.0;
            n->state.yscale = (t.m11() * t.m22() - t.m12() * t.m21()) / sx * 100.0;
        }
        n->rebuildClipTransform();
    }

    QPainterPath shapePath(QStringView name, const Attributes& a)
    {
        QPainterPath p;
        if (name == u"rect") {
            const double x = length(a.attr(Name::X)), y = length(a.attr(Name::Y));
            const double w = length(a.attr(Name::Width)), h = length(a.attr(Name::Height));
            // A rect with no positive width or height has an empty path, so nothing is drawn.
            if (w <= 0 || h <= 0)
                return p;
            // A missing or negative radius takes the other one, and both are clamped to half the
            // side. Example: width 10, height 4 and rx 3 alone give rx 3 and ry 2.
            double rx = length(a.attr(Name::Rx), -1), ry = length(a.attr(Name::Ry), -1);
            if (rx < 0)
                rx = ry;
            if (ry < 0)
                ry = rx;
            rx = std::min(std::max(rx, 0.0), w / 2);
            ry = std::min(std::max(ry, 0.0), h / 2);
            if (rx > 0 && ry > 0)
                p.addRoundedRect(QRectF(x, y, w, h), rx, ry);
            else
                p.addRect(QRectF(x, y, w, h));
        } else if (name == u"circle") {
            // A circle needs a positive r, and an ellipse two positive radii; absent centre
            // coordinates count as 0.
            const double r = length(a.attr(Name::R));
            if (r > 0)
                p.addEllipse(QPointF(length(a.attr(Name::Cx)), length(a.attr(Name::Cy))), r, r);
        } else if (name == u"ellipse") {
            const double rx = length(a.attr(Name::Rx)), ry = length(a.attr(Name::Ry));
            if (rx > 0 && ry > 0)
                p.addEllipse(QPointF(length(a.attr(Name::Cx)), length(a.attr(Name::Cy))), rx, ry);
        } else if (name == u"line") {
            p.moveTo(length(a.attr(Name::X1)), length(a.attr(Name::Y1)));
            p.lineTo(length(a.attr(Name::X2)), length(a.attr(Name::Y2)));
        } else if (name == u"polyline" || name == u"polygon") {
            const Numbers v = numberList(a.attr(Name::Points));
            // Numbers are taken in pairs, and a final odd number is dropped.
            for (qsizetype i = 0; i + 1 < v.size(); i += 2) {
                if (i == 0)
                    p.moveTo(v[i], v[i + 1]);
                else
                    p.lineTo(v[i], v[i + 1]);
            }
            // A polygon of at least one point is closed back to its start.
            if (name == u"polygon" && v.size() >= 4)
                p.closeSubpath();
        } else if (name == u"path") {
            p = pathFrom(a.attr(Name::D));
        }
        return p;
    }

    // The runs are read first. Then the blanks that collapseBlanks() kept at the two ends of the
    // whole block are trimmed: only the first run's leading and the last run's trailing spaces go.
    void readTextBlock(SceneNode* block, const TextPosition& at, const Inherited& st)
    {
        const Numbers &xs = at.xs, &ys = at.ys, &dxs = at.dxs, &dys = at.dys;
        bool first = true;
        readTextContent(block, st, !xs.isEmpty(), xs.value(0), !ys.isEmpty(), ys.value(0),
                        dxs.value(0), dys.value(0), first);
        // Collapse the blanks at the start and the end of the block.
        if (!block->children.empty()) {
            SceneNode* f = block->children.front().get();
            while (f->text.startsWith(u' '))
                f->text.remove(0, 1);
            SceneNode* l = block->children.back().get();
            while (l->text.endsWith(u' '))
                l->text.chop(1);
        }
        // When the first run comes from a <tspan> that gives no x or y, it starts from the block's
        // own position. Only the first run is looked at, because the others flow on from it.
        if (!xs.isEmpty() || !ys.isEmpty()) {
            // The block's own position starts its first run.
            for (auto& c : block->children) {
                if (!c->hasX && !xs.isEmpty()) {
                    c->hasX = true;
                    c->textX = xs.value(0);
                }
                if (!c->hasY && !ys.isEmpty()) {
                    c->hasY = true;
                    c->textY = ys.value(0);
                }
                break;
            }
        }
    }

    // Reads character data and tspans of the current element into runs.
    void readTextContent(SceneNode* block, const Inherited& st, bool hasX, double x, bool hasY,
                         double y, double dx, double dy, bool& first)
    {
        bool pendingPos = true;
        while (!m_xml.atEnd()) {
            m_xml.readNext();
            if (m_xml.isCharacters()) {
                const QString t = collapseBlanks(m_xml.text().toString());
                if (t.isEmpty())
                    continue;
                auto run = std::make_unique<SceneNode>();
                run->kind = SceneNode::Kind::Text;
                run->parent = block;
                copyStyle(st, run.get());
                run->displayed = !st.hidden;
                run->text = t;
                if (pendingPos) {
                    run->hasX = hasX;
                    run->textX = x;
                    run->hasY = hasY;
                    run->textY = y;
                    run->textDx = dx;
                    run->textDy = dy;
                    pendingPos = false;
                }
                block->children.push_back(std::move(run));
                first = false;
            } else if (m_xml.isStartElement()) {
                // Anything inside text but a <tspan> is skipped with its content.
                if (m_xml.name() != u"tspan") {
                    m_xml.skipCurrentElement();
                    continue;
                }
                Inherited ts = st;
                TextPosition at;
                bool shown = true;
                {
                    const QXmlStreamAttributes xa = m_xml.attributes();
                    Attributes ta(xa);
                    applyStyle(ta, ts);
                    at = TextPosition(ta);
                    // A tspan with display="none" is skipped with all of its text.
                    shown = ta.prop(Name::Display) != u"none";
                }
                const Numbers &xs = at.xs, &ys = at.ys, &dxs = at.dxs, &dys = at.dys;
                if (!shown || !roomBelow()) {
                    m_xml.skipCurrentElement();
                    continue;
                }
                ++m_depth;
                readTextContent(block, ts, !xs.isEmpty(), xs.value(0), !ys.isEmpty(), ys.value(0),
                                dxs.value(0), dys.value(0), first);
                --m_depth;
            } else if (m_xml.isEndElement()) {
                return;
            }
        }
    }
};

// --- Post pass ----------------------------------------------------------

void link(SceneNode* n, SceneNode* clip, const QString& clipPath, int mark)
{
    for (auto& up : n->children) {
        SceneNode* c = up.get();
        if (c->frame >= 0) {
            c->frameOwner = clip;
            clip->makeClip().frameCount = std::max(clip->clip().frameCount, c->frame + 1);
        }
        int childMark = c->colourMark >= 0 ? c->colourMark : mark;
        // A nested clip is entered under its lower-cased name in its parent clip, where the first
        // of a name wins. Its path extends the parent's, as in "_root.head.eye", and below it
        // marks start again from its own mark.
        if (c->isClip()) {
            const QString key = c->clip().clipName.toLower();
            if (!clip->clip().childClips.contains(key))
                clip->makeClip().childClips.insert(key, c);
            c->makeClip().clipPath = clipPath + u'.' + c->clip().clipName;
            link(c, c, c->clip().clipPath, c->colourMark);
        } else {
            // Groups only pass the mark down; shapes and text runs get their owning clip and its
            // mark.
            if (c->kind != SceneNode::Kind::Group) {
                c->colourOwner = clip;
                c->colourMode = childMark;
            }
            link(c, clip, clipPath, childMark);
        }
    }
}

// Whether a clip has parts marked to take its colour (not counting nested clips).
bool hasMarkedPart(const SceneNode* n)
{
    for (const auto& c : n->children) {
        if (c->isClip())
            continue;
        if (c->colourMark > 0 || hasMarkedPart(c.get()))
            return true;
    }
    return false;
}

// A drawn part that still has no mode, because neither it nor any group between it and its clip
// had a mark, gets NoColour when its clip has marked parts, and ColourFill when it has none.
void resolveColours(SceneNode* n, SceneNode* clip, bool clipMarked)
{
    for (auto& up : n->children) {
        SceneNode* c = up.get();
        if (c->isClip()) {
            resolveColours(c, c, c->colourMark > 0 || hasMarkedPart(c));
            continue;
        }
        if (c->kind != SceneNode::Kind::Group) {
            if (c->colourMode < 0)
                c->colourMode = clipMarked ? SceneNode::NoColour : SceneNode::ColourFill;
        }
        resolveColours(c, clip, clipMarked);
    }
}

} // namespace

namespace {

// Text is trimmed and lowered first, so "#FFF" and "Red" read like their lower-case forms.
// Unreadable text gives an invalid colour, and isNone is set only for "none" and "transparent".
QColor colourFrom(QStringView text, bool* isNone)
{
    if (isNone)
        *isNone = false;
    const QStringView v = text.trimmed();
    if (v.isEmpty())
        return {};
    const Lowered lowered(v);
    const QStringView lower = lowered.view();
    if (lower.startsWith(u'#'))
        return QColor::fromString(lower);
    if (lower == u"none" || lower == u"transparent") {
        if (isNone)
            *isNone = true;
        return {};
    }
    // Exactly three comma-separated parts, each a number or a percentage, clamped to [0, 255] and
    // rounded. Example: "rgb(100%, 50%, 300)" gives 255, 128 (127.5 rounded) and 255.
    if (lower.startsWith(u"rgb(") && lower.endsWith(u')')) {
        const QList<QStringView> parts = lower.mid(4, lower.size() - 5).split(u',');
        if (parts.size() != 3)
            return {};
        int ch[3];
        for (int i = 0; i < 3; ++i) {
            const QStringView p = parts[i].trimmed();
            double d = length(p);
            if (p.endsWith(u'%'))
                d = d * 255.0 / 100.0;
            ch[i] = int(std::lround(std::clamp(d, 0.0, 255.0)));
        }
        return QColor(ch[0], ch[1], ch[2]);
    }
    if (lower == u"currentcolor")
        return QColor(Qt::black);
    // The movie protocol sends bare RRGGBB; files write #RRGGBB or names.
    const QStringView hex = lower.startsWith(u"0x") ? lower.mid(2) : lower;
    if (hex.size() == 6 && std::all_of(hex.begin(), hex.end(), [](QChar c) {
            return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
        })) {
        const char16_t rgb[7] = {u'#', hex[0].unicode(), hex[1].unicode(), hex[2].unicode(),
                                 hex[3].unicode(), hex[4].unicode(), hex[5].unicode()};
        return QColor::fromString(QStringView(rgb, 7));
    }
    // Anything else goes to QColor by name; an unknown name gives an invalid colour.
    return QColor::fromString(lower);
}

// Reads name(numbers) entries from left to right. Each one acts on points before those already
// read, as SVG lists them: in "translate(10,0) scale(2)", (1,0) is scaled to (2,0) and then moved
// to (12,0). An unknown name, or a wrong count of numbers, is skipped, while a malformed entry
// ends the reading and keeps what came before.
QTransform transformFrom(QStringView s)
{
    QTransform t;
    qsizetype pos = 0;
    while (pos < s.size()) {
        while (pos < s.size() && (s[pos].isSpace() || s[pos] == u','))
            ++pos;
        const qsizetype nameStart = pos;
        while (pos < s.size() && s[pos].isLetter())
            ++pos;
        const QStringView name = s.mid(nameStart, pos - nameStart);
        const qsizetype open = s.indexOf(u'(', pos);
        const qsizetype close = s.indexOf(u')', pos);
        // Stops at text with no name or no parentheses after it; each entry read moves pos past
        // its ')', so the loop always ends.
        if (name.isEmpty() || open < 0 || close < open)
            break;
        const Numbers v = numberList(s.mid(open + 1, close - open - 1));
        pos = close + 1;
        if (name == u"matrix" && v.size() == 6) {
            t = QTransform(v[0], v[1], v[2], v[3], v[4], v[5]) * t;
        } else if (name == u"translate" && !v.isEmpty()) {
            t.translate(v[0], v.value(1, 0));
        } else if (name == u"scale" && !v.isEmpty()) {
            t.scale(v[0], v.value(1, v[0]));
        } else if (name == u"rotate" && !v.isEmpty()) {
            // rotate(a, cx, cy) turns about (cx, cy) by moving it to the origin, rotating and
            // moving it back.
            if (v.size() >= 3) {
                t.translate(v[1], v[2]);
                t.rotate(v[0]);
                t.translate(-v[1], -v[2]);
            } else {
                t.rotate(v[0]);
            }
        } else if (name == u"skewX" && !v.isEmpty()) {
            // Skew angles are in degrees; the shear factor is their tangent.
            t.shear(std::tan(v[0] * kPi / 180.0), 0);
        } else if (name == u"skewY" && !v.isEmpty()) {
            t.shear(0, std::tan(v[0] * kPi / 180.0));
        }
    }
    return t;
}

// cur is the current point, start the start of the subpath (for Z), and lastCtrl the last control
// point, which S and T reflect. Numbers after a command repeat it, so "M10 10 l5 0 5 5" draws
// lines to (15,10) and (20,15).
QPainterPath pathFrom(QStringView text)
{
    QPainterPath p;
    NumberScanner sc(text);
    QChar cmd;
    QPointF cur, start, lastCtrl;
    QChar lastCmd;
    while (!sc.atEnd()) {
        const qsizetype before = sc.position();
        const QChar ch = sc.peek();
        // 'e' and 'E' are left out because they belong to exponents and are never commands. A null
        // QChar at the end is no letter.
        if (ch.isLetter() && ch != u'e' && ch != u'E') {
            cmd = ch;
            sc.advance();
        } else if (cmd.isNull() || cmd == u'Z' || cmd == u'z') {
            break;  // numbers with no command to take them
        }
        const bool rel = cmd.isLower();
        const QPointF base = rel ? cur : QPointF(0, 0);
        double a = 0, b = 0, c = 0, d = 0, e = 0, f = 0;
        const char16_t up = cmd.toUpper().unicode();
        bool ok = true;
        switch (up) {
        case u'M':
            if (!(sc.number(a) && sc.number(b))) {
                ok = false;
                break;
            }
            cur = base + QPointF(a, b);
            p.moveTo(cur);
            start = cur;
            // Pairs after a moveto are linetos, relative when the moveto was.
            cmd = rel ? QChar(u'l') : QChar(u'L');  // further pairs are lines
            break;
        case u'L':
            if (!(sc.number(a) && sc.number(b))) {
                ok = false;
                break;
            }
            cur = base + QPointF(a, b);
            p.lineTo(cur);
            break;
        case u'H':
            if (!sc.number(a)) {
                ok = false;
                break;
            }
            cur.setX(rel ? cur.x() + a : a);
            p.lineTo(cur);
            break;
        case u'V':
            if (!sc.number(a)) {
                ok = false;
                break;
            }
            cur.setY(rel ? cur.y() + a : a);
            p.lineTo(cur);
            break;
        case u'C':
            if (!(sc.number(a) && sc.number(b) && sc.number(c) && sc.number(d) && sc.number(e) &&
                  sc.number(f))) {
                ok = false;
                break;
            }
            lastCtrl = base + QPointF(c, d);
            p.cubicTo(base + QPointF(a, b), lastCtrl, base + QPointF(e, f));
            cur = base + QPointF(e, f);
            break;
        case u'S': {
            if (!(sc.number(c) && sc.number(d) && sc.number(e) && sc.number(f))) {
                ok = false;
                break;
            }
            const QChar lc = lastCmd.toUpper();
            // After C or S the first control point is the previous second control reflected
            // through the current point; otherwise it is the current point. Example: cur (10,0)
            // and lastCtrl (8,-2) give (12,2).
            const QPointF c1 = (lc == u'C' || lc == u'S') ? 2 * cur - lastCtrl : cur;
            lastCtrl = base + QPointF(c, d);
            p.cubicTo(c1, lastCtrl, base + QPointF(e, f));
            cur = base + QPointF(e, f);
            break;
        }
        case u'Q':
            if (!(sc.number(a) && sc.number(b) && sc.number(c) && sc.number(d))) {
                ok = false;
                break;
            }
            lastCtrl = base + QPointF(a, b);
            p.quadTo(lastCtrl, base + QPointF(c, d));
            cur = base + QPointF(c, d);
            break;
        case u'T': {
            if (!(sc.number(c) && sc.number(d))) {
                ok = false;
                break;
            }
            const QChar lc = lastCmd.toUpper();
            // The reflected point is kept as lastCtrl, so a chain of Ts goes on reflecting.
            lastCtrl = (lc == u'Q' || lc == u'T') ? 2 * cur - lastCtrl : cur;
            p.quadTo(lastCtrl, base + QPointF(c, d));
            cur = base + QPointF(c, d);
            break;
        }
        case u'A': {
            bool large = false, sweep = false;
            if (!(sc.number(a) && sc.number(b) && sc.number(c) && sc.flag(large) && sc.flag(sweep) &&
                  sc.number(e) && sc.number(f))) {
                ok = false;
                break;
            }
            const QPointF end = base + QPointF(e, f);
            arcTo(p, cur.x(), cur.y(), a, b, c, large, sweep, end.x(), end.y());
            cur = end;
            break;
        }
        case u'Z':
            // After Z the pen returns to the subpath's start, and cmd stays Z, so numbers after it
            // end the path.
            p.closeSubpath();
            cur = start;
            break;
        default:
            ok = false;
            break;
        }
        // An error ends the path, as in the SVG rules; and every step reads
        // something.
        if (!ok || sc.position() == before)
            break;
        // Records the command just run; after a moveto it is M, not the L it hands on, which makes
        // no difference to S or T, since neither looks for M or L.
        lastCmd = (up == u'M') ? QChar(u'M') : cmd;
    }
    return p;
}

// Whether data is UTF-8 text (declared so or by default) without a fault:
// the stream reader reads such text the same in pieces as all at once.
bool decodesInPieces(const QByteArray& data)
{
    // A NUL byte anywhere sends the text to the whole-array path.
    if (data.contains('\0'))  // UTF-16 or UTF-32
        return false;
    QByteArrayView v(data);
    if (v.startsWith("\xEF\xBB\xBF"))
        v = v.sliced(3);
    // The declaration must close within the first 256 bytes. If it names an encoding, the name
    // must be quoted and be "utf-8" in any case; with none, UTF-8 is assumed.
    if (v.startsWith("<?xml")) {
        const QByteArrayView head = v.first(std::min<qsizetype>(v.size(), 256));
        const qsizetype end = head.indexOf("?>");
        if (end < 0)
            return false;
        QByteArrayView decl = head.first(end);
        const qsizetype at = decl.indexOf("encoding");
        if (at >= 0) {
            decl = decl.sliced(at + 8).trimmed();
            if (!decl.startsWith('='))
                return false;
            decl = decl.sliced(1).trimmed();
            if (decl.isEmpty() || (decl.front() != '"' && decl.front() != '\''))
                return false;
            const qsizetype close = decl.indexOf(decl.front(), 1);
            if (close < 0 || decl.sliced(1, close - 1).compare("utf-8", Qt::CaseInsensitive) != 0)
                return false;
        }
    }
    // The text does not end inside a character.
    qsizetype last = data.size() - 1;
    while (last >= 0 && (uchar(data[last]) & 0xC0) == 0x80)
        --last;
    if (last >= 0) {
        const uchar lead = uchar(data[last]);
        const qsizetype length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        if (data.size() - last != length)
            return false;
    }
    // One decoder carries its state from each 8192-byte piece to the next. The decoded text is
    // never used, so one buffer of a piece's size is written over each time; only the error flag
    // matters.
    constexpr qsizetype kPiece = 8192;
    QStringDecoder decoder(QStringDecoder::Utf8);
    std::vector<QChar> text(size_t(decoder.requiredSpace(kPiece)));
    for (qsizetype at = 0; at < data.size(); at += kPiece) {
        decoder.appendToBuffer(text.data(), QByteArrayView(data).sliced(at, std::min(kPiece, data.size() - at)));
        if (decoder.hasError())
            return false;
    }
    return true;
}

} // namespace

// Public entry to the colour reading above, for text such as the bare RRGGBB that the movie
// protocol sends.
QColor SvgSceneReader::parseColour(const QString& text, bool* isNone)
{
    return colourFrom(text, isNone);
}

QTransform SvgSceneReader::parseTransform(const QString& text)
{
    return transformFrom(text);
}

QPainterPath SvgSceneReader::parsePathData(const QString& text)
{
    return pathFrom(text);
}

// Needs a QGuiApplication for fonts; without one the runs keep empty paths. Runs are set one after
// another along a pen, a run with its own x starts a new chunk, and dx and dy shift the pen.
void SvgSceneReader::layoutText(SceneNode* block)
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    // setPixelSize() takes an int, so measuring at 100 px and scaling keeps fractional sizes: 12.5
    // px gives a scale of 0.125.
    constexpr double kRef = 100.0;  // fonts are measured at 100 px and scaled
    double penX = 0, penY = 0;
    // Chunks: runs from one absolute x to the next, aligned by text-anchor.
    std::vector<SceneNode*> chunk;
    double chunkStart = 0;
    auto closeChunk = [&](double endX) {
        if (chunk.empty())
            return;
        // The chunk's first run decides the anchor. Example: a chunk that starts at x 100 and
        // advances 40 shifts by -20 when middle, to span 80 to 120; finishShape() then takes the
        // bounds of the shifted path.
        const int anchor = chunk.front()->anchor;
        const double w = endX - chunkStart;
        const double shift = anchor == 1 ? -w / 2 : anchor == 2 ? -w : 0;
        for (SceneNode* r : chunk) {
            r->path.translate(shift, 0);
            finishShape(r);
        }
        chunk.clear();
    };
    for (auto& up : block->children) {
        SceneNode* r = up.get();
        if (r->kind != SceneNode::Kind::Text)
            continue;
        if (r->hasX) {
            closeChunk(penX);
            penX = r->textX;
            chunkStart = penX;
        }
        if (r->hasY)
            penY = r->textY;
        penX += r->textDx;
        penY += r->textDy;
        // A chunk's start is the pen before the dx of its first run.
        if (chunk.empty())
            chunkStart = penX - r->textDx;
        QFont font;
        font.setFamilies(r->fontFamilies);
        font.setPixelSize(int(kRef));
        font.setWeight(QFont::Weight(std::clamp(r->fontWeight, 1, 1000)));
        font.setItalic(r->italic);
        font.setHintingPreference(QFont::PreferNoHinting);
        font.setKerning(true);
        const double scale = r->fontSize / kRef;
        QPainterPath glyphs;
        // The glyphs are laid with their baseline at y 0, so penY is where the baseline lands.
        glyphs.addText(QPointF(0, 0), font, r->text);
        QTransform t;
        t.translate(penX, penY);
        t.scale(scale, scale);
        r->path = t.map(glyphs);
        r->path.setFillRule(Qt::WindingFill);
        // Kerning acts within a run only; the next run starts at this advance.
        penX += QFontMetricsF(font).horizontalAdvance(r->text) * scale;
        chunk.push_back(r);
    }
    closeChunk(penX);
}

bool SvgSceneReader::readData(const QByteArray& data, Document& doc)
{
    // The document is reset at once, so a failure always leaves an empty one.
    doc = Document();
    // Through a device the stream reader decodes the text a piece at a time
    // into buffers it reuses; from a byte array it decodes all of it at once
    // into new memory (for a movie, twice the file's size) and that costs
    // more than the parsing.  Pieces give the same elements as long as the
    // text has no encoding faults: one of those stops the whole file at once,
    // and in pieces only where it lies.
    QBuffer buffer;
    QXmlStreamReader xml;
    if (decodesInPieces(data)) {
        buffer.setData(data);
        buffer.open(QIODevice::ReadOnly);
        xml.setDevice(&buffer);
    } else {
        xml.addData(data);
    }
    Reader reader(xml);
    // Fails when the first element is not <svg> or when <use> copies were refused.
    if (!reader.run(doc) || !doc.root) {
        doc = Document();
        return false;
    }
    // Links before the root's own path is set, because link() sets paths only below it; colours
    // are resolved last, since they rely on the marks that link() passed down.
    link(doc.root.get(), doc.root.get(), QStringLiteral("_root"), doc.root->colourMark);
    doc.root->makeClip().clipPath = QStringLiteral("_root");
    resolveColours(doc.root.get(), doc.root.get(), hasMarkedPart(doc.root.get()));
    return true;
}

// The whole file is read into memory; a file that cannot be opened leaves an empty document and
// gives false.
bool SvgSceneReader::readFile(const QString& fileName, Document& doc)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        doc = Document();
        return false;
    }
    return readData(f.readAll(), doc);
}
