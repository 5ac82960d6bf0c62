// SPDX-License-Identifier: GPL-3.0-or-later
#include "SvgSceneReader.h"

#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Limits that keep a damaged or hostile file from exhausting the stack, the
// memory or the time of the program (see Scene.h).
constexpr int kMaxDepth = 256;          // levels of elements below the root
constexpr qsizetype kMaxUseNodes = 100000;  // nodes that <use> copies may add in all
constexpr int kMaxFrame = 15999;        // a clip has at most 16000 frames
constexpr double kMinFps = 0.001;       // frames that play by themselves: one per 1000 s at least

// A number of the file as an int in [lo, hi]; NaN gives lo.
int boundedInt(double v, int lo, int hi)
{
    if (!(v >= lo))
        return lo;
    if (v >= hi)
        return hi;
    return int(v);
}

// --- Numbers ------------------------------------------------------------

class NumberScanner
{
public:
    explicit NumberScanner(QStringView s) : m_s(s) {}

    void skipSeparators()
    {
        while (m_pos < m_s.size() && (m_s[m_pos].isSpace() || m_s[m_pos] == u','))
            ++m_pos;
    }
    bool atEnd()
    {
        skipSeparators();
        return m_pos >= m_s.size();
    }
    QChar peek() const { return m_pos < m_s.size() ? m_s[m_pos] : QChar(); }
    void advance() { ++m_pos; }
    qsizetype position() const { return m_pos; }

    bool number(double& out)
    {
        skipSeparators();
        const qsizetype start = m_pos;
        qsizetype p = m_pos;
        const qsizetype n = m_s.size();
        if (p < n && (m_s[p] == u'+' || m_s[p] == u'-'))
            ++p;
        bool digits = false;
        while (p < n && m_s[p].isDigit()) {
            ++p;
            digits = true;
        }
        if (p < n && m_s[p] == u'.') {
            ++p;
            while (p < n && m_s[p].isDigit()) {
                ++p;
                digits = true;
            }
        }
        if (!digits)
            return false;
        if (p < n && (m_s[p] == u'e' || m_s[p] == u'E')) {
            qsizetype q = p + 1;
            if (q < n && (m_s[q] == u'+' || m_s[q] == u'-'))
                ++q;
            if (q < n && m_s[q].isDigit()) {
                while (q < n && m_s[q].isDigit())
                    ++q;
                p = q;
            }
        }
        bool ok = false;
        out = m_s.mid(start, p - start).toDouble(&ok);
        m_pos = p;
        return ok;
    }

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
};

double length(const QString& text, double fallback = 0)
{
    double v = 0;
    NumberScanner sc(text);
    return sc.number(v) ? v : fallback;
}

QList<double> numberList(const QString& text)
{
    QList<double> out;
    NumberScanner sc(text);
    double v = 0;
    while (sc.number(v))
        out << v;
    return out;
}

// --- Arcs ---------------------------------------------------------------

void arcTo(QPainterPath& path, double x0, double y0, double rx, double ry, double phiDeg,
           bool large, bool sweep, double x, double y)
{
    if (x0 == x && y0 == y)
        return;
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x) || !std::isfinite(y))
        return;
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    if (rx == 0 || ry == 0) {
        path.lineTo(x, y);
        return;
    }
    const double phi = phiDeg * kPi / 180.0;
    const double c = std::cos(phi), s = std::sin(phi);
    const double dx2 = (x0 - x) / 2, dy2 = (y0 - y) / 2;
    const double x1p = c * dx2 + s * dy2;
    const double y1p = -s * dx2 + c * dy2;
    const double lambda = (x1p * x1p) / (rx * rx) + (y1p * y1p) / (ry * ry);
    if (lambda > 1) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    const double rx2 = rx * rx, ry2 = ry * ry;
    const double num = rx2 * ry2 - rx2 * y1p * y1p - ry2 * x1p * x1p;
    const double den = rx2 * y1p * y1p + ry2 * x1p * x1p;
    double coef = den > 0 ? std::sqrt(std::max(0.0, num / den)) : 0;
    if (large == sweep)
        coef = -coef;
    const double cxp = coef * rx * y1p / ry;
    const double cyp = -coef * ry * x1p / rx;
    const double cx = c * cxp - s * cyp + (x0 + x) / 2;
    const double cy = s * cxp + c * cyp + (y0 + y) / 2;
    auto angle = [](double ux, double uy, double vx, double vy) {
        return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
    };
    const double ux = (x1p - cxp) / rx, uy = (y1p - cyp) / ry;
    const double vx = (-x1p - cxp) / rx, vy = (-y1p - cyp) / ry;
    const double theta1 = angle(1, 0, ux, uy);
    double dtheta = angle(ux, uy, vx, vy);
    if (!sweep && dtheta > 0)
        dtheta -= 2 * kPi;
    else if (sweep && dtheta < 0)
        dtheta += 2 * kPi;
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(dtheta) || !std::isfinite(theta1)) {
        path.lineTo(x, y);  // radii too large to draw an arc with
        return;
    }
    const int segments = std::clamp(int(std::ceil(std::fabs(dtheta) / (kPi / 2) - 1e-9)), 1, 4);
    const double delta = dtheta / segments;
    const double t = 4.0 / 3.0 * std::tan(delta / 4);
    auto map = [&](double X, double Y) {
        return QPointF(cx + rx * X * c - ry * Y * s, cy + rx * X * s + ry * Y * c);
    };
    for (int i = 0; i < segments; ++i) {
        const double th1 = theta1 + i * delta;
        const double th2 = th1 + delta;
        const double c1 = std::cos(th1), s1 = std::sin(th1);
        const double c2 = std::cos(th2), s2 = std::sin(th2);
        const QPointF end = (i == segments - 1) ? QPointF(x, y) : map(c2, s2);
        path.cubicTo(map(c1 - t * s1, s1 + t * c1), map(c2 + t * s2, s2 - t * c2), end);
    }
}

// --- Styles -------------------------------------------------------------

struct Inherited
{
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
    int anchor = 0;
};

class Attributes
{
public:
    explicit Attributes(const QXmlStreamAttributes& a) : m_attrs(a)
    {
        const QString style = a.value(QLatin1String("style")).toString();
        if (style.isEmpty())
            return;
        for (const QString& decl : style.split(u';', Qt::SkipEmptyParts)) {
            const qsizetype colon = decl.indexOf(u':');
            if (colon < 0)
                continue;
            m_style.insert(decl.left(colon).trimmed().toLower(), decl.mid(colon + 1).trimmed());
        }
    }
    // A presentation property: the style="" declaration wins over the attribute.
    QString prop(const char* name) const
    {
        const QString key = QString::fromLatin1(name);
        auto it = m_style.constFind(key);
        if (it != m_style.constEnd())
            return *it;
        return m_attrs.value(key).toString().trimmed();
    }
    QString attr(const char* name) const { return m_attrs.value(QLatin1String(name)).toString(); }
    bool has(const char* name) const { return m_attrs.hasAttribute(QLatin1String(name)); }

private:
    const QXmlStreamAttributes& m_attrs;
    QHash<QString, QString> m_style;
};

double opacityValue(const QString& v, double fallback)
{
    if (v.isEmpty())
        return fallback;
    double d = length(v, fallback);
    if (v.endsWith(u'%'))
        d /= 100.0;
    return std::clamp(d, 0.0, 1.0);
}

void applyStyle(const Attributes& a, Inherited& st)
{
    QString v = a.prop("fill");
    if (!v.isEmpty()) {
        bool none = false;
        const QColor c = SvgSceneReader::parseColour(v, &none);
        if (none)
            st.hasFill = false;
        else if (c.isValid()) {
            st.hasFill = true;
            st.fill = c;
        }
    }
    v = a.prop("stroke");
    if (!v.isEmpty()) {
        bool none = false;
        const QColor c = SvgSceneReader::parseColour(v, &none);
        if (none)
            st.stroke = QColor();
        else if (c.isValid())
            st.stroke = c;
    }
    v = a.prop("stroke-width");
    if (!v.isEmpty())
        st.strokeWidth = std::max(0.0, length(v, st.strokeWidth));
    v = a.prop("stroke-linecap");
    if (v == u"round")
        st.cap = Qt::RoundCap;
    else if (v == u"square")
        st.cap = Qt::SquareCap;
    else if (v == u"butt")
        st.cap = Qt::FlatCap;
    v = a.prop("stroke-linejoin");
    if (v == u"round")
        st.join = Qt::RoundJoin;
    else if (v == u"bevel")
        st.join = Qt::BevelJoin;
    else if (v == u"miter")
        st.join = Qt::SvgMiterJoin;
    v = a.prop("stroke-miterlimit");
    if (!v.isEmpty())
        st.miterLimit = std::max(1.0, length(v, st.miterLimit));
    st.fillOpacity = opacityValue(a.prop("fill-opacity"), st.fillOpacity);
    st.strokeOpacity = opacityValue(a.prop("stroke-opacity"), st.strokeOpacity);
    v = a.prop("fill-rule");
    if (v == u"evenodd")
        st.fillRule = Qt::OddEvenFill;
    else if (v == u"nonzero")
        st.fillRule = Qt::WindingFill;
    v = a.prop("visibility");
    if (v == u"hidden" || v == u"collapse")
        st.hidden = true;
    else if (v == u"visible")
        st.hidden = false;
    v = a.prop("font-family");
    if (!v.isEmpty()) {
        QStringList fams;
        for (QString f : v.split(u',', Qt::SkipEmptyParts)) {
            f = f.trimmed();
            if (f.size() >= 2 && (f.front() == u'\'' || f.front() == u'"'))
                f = f.mid(1, f.size() - 2);
            if (f == u"sans-serif")
                f = QStringLiteral("DejaVu Sans");
            else if (f == u"serif")
                f = QStringLiteral("DejaVu Serif");
            else if (f == u"monospace")
                f = QStringLiteral("DejaVu Sans Mono");
            if (!f.isEmpty())
                fams << f;
        }
        if (!fams.isEmpty())
            st.fontFamilies = fams;
    }
    v = a.prop("font-size");
    if (!v.isEmpty())
        st.fontSize = std::max(0.1, length(v, st.fontSize));
    v = a.prop("font-weight");
    if (v == u"bold" || v == u"bolder")
        st.fontWeight = 700;
    else if (v == u"normal" || v == u"lighter")
        st.fontWeight = 400;
    else if (!v.isEmpty())
        st.fontWeight = boundedInt(length(v, st.fontWeight), 1, 1000);
    v = a.prop("font-style");
    if (v == u"italic" || v == u"oblique")
        st.italic = true;
    else if (v == u"normal")
        st.italic = false;
    v = a.prop("text-anchor");
    if (v == u"middle")
        st.anchor = 1;
    else if (v == u"end")
        st.anchor = 2;
    else if (v == u"start")
        st.anchor = 0;
}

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

void finishShape(SceneNode* n)
{
    QRectF b = n->path.controlPointRect();
    if (n->stroke.isValid() && n->strokeWidth > 0) {
        double grow = n->strokeWidth / 2;
        // Miter joins reach out at corners only (curves have none).
        bool corners = false;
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

Qt::CursorShape cursorFrom(const QString& v, bool& ok)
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

// --- The reader ---------------------------------------------------------

class Reader
{
public:
    explicit Reader(QXmlStreamReader& xml) : m_xml(xml) {}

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
        return false;
    }

private:
    QXmlStreamReader& m_xml;
    QHash<QString, SceneNode*> m_ids;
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

    void readRoot(SvgSceneReader::Document& doc)
    {
        const QXmlStreamAttributes xa = m_xml.attributes();
        Attributes a(xa);
        auto root = std::make_unique<SceneNode>();
        root->clipName = QStringLiteral("_root");
        const QList<double> vb = numberList(a.attr("viewBox"));
        if (vb.size() == 4 && vb[2] > 0 && vb[3] > 0)
            doc.viewBox = QRectF(vb[0], vb[1], vb[2], vb[3]);
        else
            doc.viewBox = QRectF(0, 0, length(a.attr("width"), 550), length(a.attr("height"), 400));
        if (a.has("data-bgcolor"))
            doc.background = SvgSceneReader::parseColour(a.attr("data-bgcolor"));
        Inherited st;
        applyStyle(a, st);
        readClipRoles(a, root.get());
        root->opacity = opacityValue(a.prop("opacity"), 1);
        readChildren(root.get(), st);
        doc.root = std::move(root);
    }

    void readClipRoles(const Attributes& a, SceneNode* n)
    {
        if (a.has("data-drag"))
            n->draggable = a.attr("data-drag").trimmed() != u"0";
        if (a.has("data-target")) {
            n->isTarget = true;
            n->targetCommand = a.attr("data-target");
            n->targetArgs = a.attr("data-args");
        }
        if (a.has("data-click")) {
            n->isClickable = true;
            n->clickCommand = a.attr("data-click");
            n->clickArgs = a.attr("data-args");
        }
        if (a.has("data-fps")) {
            const double fps = length(a.attr("data-fps"));
            n->fps = fps > 0 ? std::max(kMinFps, fps) : 0.0;
        }
        if (a.has("data-loop"))
            n->loop = a.attr("data-loop").trimmed() != u"0";
        if (a.has("data-cursor")) {
            bool ok = false;
            const Qt::CursorShape c = cursorFrom(a.attr("data-cursor").trimmed().toLower(), ok);
            if (ok)
                n->cursor = c;
        }
    }

    static int colourMark(const Attributes& a)
    {
        if (!a.has("data-colour"))
            return -1;
        const QString v = a.attr("data-colour").trimmed().toLower();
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
        static const QStringList shapes{QStringLiteral("rect"), QStringLiteral("circle"),
                                        QStringLiteral("ellipse"), QStringLiteral("line"),
                                        QStringLiteral("polyline"), QStringLiteral("polygon"),
                                        QStringLiteral("path")};
        const bool isGroup = name == u"g" || name == u"svg" || name == u"a" || name == u"symbol";
        const bool isShape = shapes.contains(name);
        const bool isText = name == u"text";
        if (!isGroup && !isShape && !isText)
            return false;

        const QXmlStreamAttributes xa = m_xml.attributes();
        Attributes a(xa);
        // A clip drawn hidden in the file starts hidden: the movie shows it.
        const bool clipElement = name == u"g" && !a.attr("data-clip").trimmed().isEmpty();
        bool startsHidden = false;
        if (a.prop("display") == u"none") {
            if (!clipElement)
                return false;
            startsHidden = true;
        }
        Inherited st = inherited;
        applyStyle(a, st);
        if (clipElement && st.hidden && !inherited.hidden) {
            startsHidden = true;
            st.hidden = false;
        }

        auto node = std::make_unique<SceneNode>();
        SceneNode* n = node.get();
        n->parent = parent;
        copyStyle(st, n);
        n->displayed = !st.hidden;
        n->opacity = opacityValue(a.prop("opacity"), 1);
        n->transform = SvgSceneReader::parseTransform(a.attr("transform"));
        n->colourMark = colourMark(a);
        if (a.has("data-frame"))
            n->frame = boundedInt(length(a.attr("data-frame")), 0, kMaxFrame);
        const QString id = a.attr("id").trimmed();
        if (!id.isEmpty() && !m_ids.contains(id))
            m_ids.insert(id, n);

        if (isGroup) {
            const QString clip = a.attr("data-clip").trimmed();
            if (name == u"g" && !clip.isEmpty()) {
                n->clipName = clip;
                n->displayed = true;
                n->state.visible = !startsHidden;
                readClipRoles(a, n);
                setClipStateFromTransform(n);
            }
            parent->children.push_back(std::move(node));
            readChildren(n, st);
            return true;
        }
        if (isText) {
            n->textBlock = true;
            n->kind = SceneNode::Kind::Group;
            readTextBlock(n, a, st);
            parent->children.push_back(std::move(node));
            return true;
        }
        n->kind = SceneNode::Kind::Shape;
        n->path = shapePath(name, a);
        n->path.setFillRule(st.fillRule);
        finishShape(n);
        parent->children.push_back(std::move(node));
        m_xml.skipCurrentElement();
        return true;
    }

    // <use href="#id" x y transform>: a copy of the element with that id
    // (defined earlier), as a group; with data-clip the group is a clip.
    bool readUse(SceneNode* parent, const Inherited& inherited)
    {
        const QXmlStreamAttributes xa = m_xml.attributes();
        Attributes a(xa);
        QString ref = a.attr("href");
        if (ref.isEmpty())
            ref = xa.value(QLatin1String("http://www.w3.org/1999/xlink"), QLatin1String("href")).toString();
        if (ref.isEmpty())
            ref = a.attr("xlink:href");
        ref = ref.trimmed();
        SceneNode* source = ref.startsWith(u'#') ? m_ids.value(ref.mid(1), nullptr) : nullptr;
        const QString clip = a.attr("data-clip").trimmed();
        bool startsHidden = false;
        if (!source || a.prop("display") == u"none") {
            if (!source || clip.isEmpty())
                return false;
            startsHidden = true;
        }
        Inherited st = inherited;
        applyStyle(a, st);
        auto node = std::make_unique<SceneNode>();
        SceneNode* n = node.get();
        n->parent = parent;
        copyStyle(st, n);
        n->displayed = !st.hidden;
        n->opacity = opacityValue(a.prop("opacity"), 1);
        QTransform t = SvgSceneReader::parseTransform(a.attr("transform"));
        t.translate(length(a.attr("x")), length(a.attr("y")));
        n->transform = t;
        n->colourMark = colourMark(a);
        if (a.has("data-frame"))
            n->frame = boundedInt(length(a.attr("data-frame")), 0, kMaxFrame);
        if (!clip.isEmpty()) {
            if (st.hidden && !inherited.hidden)
                startsHidden = true;
            n->displayed = true;
            n->clipName = clip;
            n->state.visible = !startsHidden;
            readClipRoles(a, n);
            setClipStateFromTransform(n);
        }
        // The copy starts one level below the <use>.
        const int levels = kMaxDepth - m_depth;
        bool cut = false;
        const qsizetype copied = countNodes(source, levels, kMaxUseNodes - m_useNodes + 1, cut);
        m_useNodes += copied + 1;
        if (m_useNodes > kMaxUseNodes) {
            qWarning("Scene: the copies of <use> make more than %lld elements: the movie is not shown",
                     qlonglong(kMaxUseNodes));
            m_refused = true;
            m_xml.raiseError(QStringLiteral("too many elements"));
            return true;
        }
        if (cut && !m_warnedDepth) {
            qWarning("Scene: elements nested more than %d levels deep are left out (line %lld)",
                     kMaxDepth, qlonglong(m_xml.lineNumber()));
            m_warnedDepth = true;
        }
        if (levels > 0)
            n->children.push_back(source->clone(n, levels));
        parent->children.push_back(std::move(node));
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
            const double x = length(a.attr("x")), y = length(a.attr("y"));
            const double w = length(a.attr("width")), h = length(a.attr("height"));
            if (w <= 0 || h <= 0)
                return p;
            double rx = length(a.attr("rx"), -1), ry = length(a.attr("ry"), -1);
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
            const double r = length(a.attr("r"));
            if (r > 0)
                p.addEllipse(QPointF(length(a.attr("cx")), length(a.attr("cy"))), r, r);
        } else if (name == u"ellipse") {
            const double rx = length(a.attr("rx")), ry = length(a.attr("ry"));
            if (rx > 0 && ry > 0)
                p.addEllipse(QPointF(length(a.attr("cx")), length(a.attr("cy"))), rx, ry);
        } else if (name == u"line") {
            p.moveTo(length(a.attr("x1")), length(a.attr("y1")));
            p.lineTo(length(a.attr("x2")), length(a.attr("y2")));
        } else if (name == u"polyline" || name == u"polygon") {
            const QList<double> v = numberList(a.attr("points"));
            for (qsizetype i = 0; i + 1 < v.size(); i += 2) {
                if (i == 0)
                    p.moveTo(v[i], v[i + 1]);
                else
                    p.lineTo(v[i], v[i + 1]);
            }
            if (name == u"polygon" && v.size() >= 4)
                p.closeSubpath();
        } else if (name == u"path") {
            p = SvgSceneReader::parsePathData(a.attr("d"));
        }
        return p;
    }

    void readTextBlock(SceneNode* block, const Attributes& a, const Inherited& st)
    {
        const QList<double> xs = numberList(a.attr("x")), ys = numberList(a.attr("y"));
        const QList<double> dxs = numberList(a.attr("dx")), dys = numberList(a.attr("dy"));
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
                if (m_xml.name() != u"tspan") {
                    m_xml.skipCurrentElement();
                    continue;
                }
                const QXmlStreamAttributes xa = m_xml.attributes();
                Attributes ta(xa);
                Inherited ts = st;
                applyStyle(ta, ts);
                const QList<double> xs = numberList(ta.attr("x")), ys = numberList(ta.attr("y"));
                const QList<double> dxs = numberList(ta.attr("dx")), dys = numberList(ta.attr("dy"));
                if (ta.prop("display") == u"none" || !roomBelow()) {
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
            clip->frameCount = std::max(clip->frameCount, c->frame + 1);
        }
        int childMark = c->colourMark >= 0 ? c->colourMark : mark;
        if (c->isClip()) {
            const QString key = c->clipName.toLower();
            if (!clip->childClips.contains(key))
                clip->childClips.insert(key, c);
            c->clipPath = clipPath + u'.' + c->clipName;
            link(c, c, c->clipPath, c->colourMark);
        } else {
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

QColor SvgSceneReader::parseColour(const QString& text, bool* isNone)
{
    if (isNone)
        *isNone = false;
    QString v = text.trimmed();
    if (v.isEmpty())
        return {};
    const QString lower = v.toLower();
    if (lower == u"none" || lower == u"transparent") {
        if (isNone)
            *isNone = true;
        return {};
    }
    if (lower.startsWith(u"rgb(") && lower.endsWith(u')')) {
        const QStringList parts = lower.mid(4, lower.size() - 5).split(u',');
        if (parts.size() != 3)
            return {};
        int ch[3];
        for (int i = 0; i < 3; ++i) {
            const QString p = parts[i].trimmed();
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
    static const QRegularExpression bareHex(QStringLiteral("^(0x)?[0-9a-f]{6}$"));
    if (bareHex.match(lower).hasMatch())
        return QColor::fromString(u'#' + lower.right(6));
    return QColor::fromString(lower);
}

QTransform SvgSceneReader::parseTransform(const QString& text)
{
    QTransform t;
    QStringView s(text);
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
        if (name.isEmpty() || open < 0 || close < open)
            break;
        const QList<double> v = numberList(s.mid(open + 1, close - open - 1).toString());
        pos = close + 1;
        if (name == u"matrix" && v.size() == 6) {
            t = QTransform(v[0], v[1], v[2], v[3], v[4], v[5]) * t;
        } else if (name == u"translate" && !v.isEmpty()) {
            t.translate(v[0], v.value(1, 0));
        } else if (name == u"scale" && !v.isEmpty()) {
            t.scale(v[0], v.value(1, v[0]));
        } else if (name == u"rotate" && !v.isEmpty()) {
            if (v.size() >= 3) {
                t.translate(v[1], v[2]);
                t.rotate(v[0]);
                t.translate(-v[1], -v[2]);
            } else {
                t.rotate(v[0]);
            }
        } else if (name == u"skewX" && !v.isEmpty()) {
            t.shear(std::tan(v[0] * kPi / 180.0), 0);
        } else if (name == u"skewY" && !v.isEmpty()) {
            t.shear(0, std::tan(v[0] * kPi / 180.0));
        }
    }
    return t;
}

QPainterPath SvgSceneReader::parsePathData(const QString& text)
{
    QPainterPath p;
    NumberScanner sc(text);
    QChar cmd;
    QPointF cur, start, lastCtrl;
    QChar lastCmd;
    while (!sc.atEnd()) {
        const qsizetype before = sc.position();
        const QChar ch = sc.peek();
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
        lastCmd = (up == u'M') ? QChar(u'M') : cmd;
    }
    return p;
}

void SvgSceneReader::layoutText(SceneNode* block)
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    constexpr double kRef = 100.0;  // fonts are measured at 100 px and scaled
    double penX = 0, penY = 0;
    // Chunks: runs from one absolute x to the next, aligned by text-anchor.
    std::vector<SceneNode*> chunk;
    double chunkStart = 0;
    auto closeChunk = [&](double endX) {
        if (chunk.empty())
            return;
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
        glyphs.addText(QPointF(0, 0), font, r->text);
        QTransform t;
        t.translate(penX, penY);
        t.scale(scale, scale);
        r->path = t.map(glyphs);
        r->path.setFillRule(Qt::WindingFill);
        penX += QFontMetricsF(font).horizontalAdvance(r->text) * scale;
        chunk.push_back(r);
    }
    closeChunk(penX);
}

bool SvgSceneReader::readData(const QByteArray& data, Document& doc)
{
    doc = Document();
    QXmlStreamReader xml(data);
    Reader reader(xml);
    if (!reader.run(doc) || !doc.root) {
        doc = Document();
        return false;
    }
    link(doc.root.get(), doc.root.get(), QStringLiteral("_root"), doc.root->colourMark);
    doc.root->clipPath = QStringLiteral("_root");
    resolveColours(doc.root.get(), doc.root.get(), hasMarkedPart(doc.root.get()));
    return true;
}

bool SvgSceneReader::readFile(const QString& fileName, Document& doc)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        doc = Document();
        return false;
    }
    return readData(f.readAll(), doc);
}
