// SPDX-License-Identifier: GPL-3.0-or-later
#include "CharacterArt.h"

#include "DrawingCost.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <set>

namespace {

constexpr qint64 kMaxFileSize = 4 * 1024 * 1024;
constexpr int kMaxDepth = 64;
// The stops of one gradient (the picture reader takes each in a time that
// grows with those before it).
constexpr int kMaxStops = 256;
// What drawing one pose at the largest size may cost (DrawingCost's unit,
// about a nanosecond): well under the 50 ms of a frame on a school PC.
constexpr double kPoseBudget = 20e6;
// The traversal of an element that draws nothing, in the same unit.
constexpr double kPerElement = 250;

const QString kSvgNamespace = QStringLiteral("http://www.w3.org/2000/svg");

QString mouthName(int m) { return QStringLiteral("mouth-%1").arg(m); }

// The elements a character is drawn with.  Any other element of the picture
// refuses the file; elements of other vocabularies (an editor's notes) are
// left out of the drawing.  Left out in particular: references to other
// elements or files, pictures, text, styles and animation.
bool allowedElement(QStringView name, bool root)
{
    static const QStringList allowed = {
        QStringLiteral("g"),        QStringLiteral("defs"),     QStringLiteral("title"),
        QStringLiteral("desc"),     QStringLiteral("metadata"), QStringLiteral("path"),
        QStringLiteral("rect"),     QStringLiteral("circle"),   QStringLiteral("ellipse"),
        QStringLiteral("line"),     QStringLiteral("polyline"), QStringLiteral("polygon"),
        QStringLiteral("linearGradient"), QStringLiteral("radialGradient"), QStringLiteral("stop"),
    };
    return root ? name == QLatin1String("svg") : allowed.contains(name);
}

struct PoseDocument
{
    QByteArray svg;   // empty when the file cannot be used
    int elements = 0; // elements in the drawing
};

// The file with only the parts of one pose shown; empty when it is not
// well-formed, holds an element a character is not drawn with, nests too
// deep, or lacks a part.
PoseDocument poseDocument(const QByteArray& data, bool eyesClosed, int mouth)
{
    const QString eyes = eyesClosed ? QStringLiteral("eyes-closed") : QStringLiteral("eyes-open");
    const QString mouthPart = mouthName(mouth);
    std::set<QString> seen;
    PoseDocument pose;
    QByteArray out;
    QXmlStreamReader r(data);
    QXmlStreamWriter w(&out);
    int depth = 0;
    int skipping = 0; // depth inside an element left out
    int stops = 0;    // of the gradient being read
    while (!r.atEnd()) {
        r.readNext();
        if (skipping > 0) {
            if (r.isStartElement())
                ++skipping;
            else if (r.isEndElement())
                --skipping;
            continue;
        }
        if (r.isStartElement()) {
            const QStringView ns = r.namespaceUri();
            if (!ns.isEmpty() && ns != kSvgNamespace) {
                skipping = 1;
                continue;
            }
            if (!allowedElement(r.name(), depth == 0) || ++depth > kMaxDepth)
                return {};
            ++pose.elements;
            if (r.name().endsWith(QLatin1String("Gradient")))
                stops = 0;
            else if (r.name() == QLatin1String("stop") && ++stops > kMaxStops)
                return {};
        } else if (r.isEndElement()) {
            --depth;
        }
        if (r.isStartElement() && r.attributes().hasAttribute(QStringLiteral("data-part"))) {
            const QString part = r.attributes().value(QStringLiteral("data-part")).toString();
            seen.insert(part);
            w.writeStartElement(r.namespaceUri().toString(), r.name().toString());
            for (const QXmlStreamNamespaceDeclaration& d : r.namespaceDeclarations())
                w.writeNamespace(d.namespaceUri().toString(), d.prefix().toString());
            for (const QXmlStreamAttribute& a : r.attributes())
                if (a.qualifiedName() != QLatin1String("display"))
                    w.writeAttribute(a);
            const bool shown = part == eyes || part == mouthPart;
            w.writeAttribute(QStringLiteral("display"), shown ? QStringLiteral("inline") : QStringLiteral("none"));
        } else if (!r.isDTD() && r.tokenType() != QXmlStreamReader::Invalid) {
            w.writeCurrentToken(r);
        }
    }
    if (r.hasError())
        return {};
    for (const QString& need : {QStringLiteral("eyes-open"), QStringLiteral("eyes-closed")})
        if (!seen.count(need))
            return {};
    for (int m = 0; m < CharacterArt::MouthShapes; ++m)
        if (!seen.count(mouthName(m)))
            return {};
    pose.svg = out;
    return pose;
}

// The size a pose is drawn at, in device pixels: the widget's, at most
// MaxDrawSide each way (a larger widget shows it stretched).
QSize drawSize(QSize size, qreal devicePixelRatio)
{
    const QSize device = (QSizeF(size) * devicePixelRatio).toSize();
    const QSize cap(CharacterArt::MaxDrawSide, CharacterArt::MaxDrawSide);
    if (device.width() <= cap.width() && device.height() <= cap.height())
        return device;
    return device.scaled(cap, Qt::KeepAspectRatio);
}

} // namespace

CharacterArt::CharacterArt() = default;
CharacterArt::~CharacterArt() = default;

bool CharacterArt::load(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxFileSize)
        return loadData({});
    return loadData(f.readAll());
}

bool CharacterArt::loadData(const QByteArray& data)
{
    m_valid = false;
    m_cacheSize = {};
    for (auto& c : m_cache)
        c = {};
    const auto refuse = [this] {
        for (auto& r : m_renderers)
            r.reset();
        return false;
    };
    // One pose after the other, each checked before the next is read, so
    // that a file that would cost too much is put down early.
    for (int p = 0; p < Poses; ++p) {
        const PoseDocument doc = poseDocument(data, p >= MouthShapes, p % MouthShapes);
        const double traversal = kPerElement * doc.elements;
        auto renderer = std::make_unique<QSvgRenderer>();
        if (doc.svg.isEmpty() || traversal > kPoseBudget || !renderer->load(doc.svg) || !renderer->isValid())
            return refuse();
        renderer->setAspectRatioMode(Qt::KeepAspectRatio);
        if (p == 0) {
            const QSize natural = renderer->defaultSize();
            if (natural.width() < 8 || natural.height() < 8 || natural.width() > MaxDrawSide
                || natural.height() > MaxDrawSide)
                return refuse();
        }
        // The pose must draw in its time at the largest size it is drawn at:
        // fitted into the largest pixmap a pose has.
        const QSize largest(MaxDrawSide, MaxDrawSide);
        DrawingCost cost(largest, kPoseBudget - traversal);
        {
            QPainter painter(&cost);
            painter.setRenderHint(QPainter::Antialiasing);
            renderer->render(&painter, QRectF(QPointF(0, 0), QSizeF(largest)));
        }
        if (cost.overLimit())
            return refuse();
        m_renderers[p] = std::move(renderer);
    }
    const QSize natural = m_renderers[0]->defaultSize();
    m_designSize = natural;
    m_valid = true;
    return true;
}

const QPixmap& CharacterArt::pose(bool eyesClosed, int mouth, QSize size, qreal devicePixelRatio)
{
    static const QPixmap none;
    if (!m_valid || size.isEmpty())
        return none;
    if (size != m_cacheSize || devicePixelRatio != m_cacheRatio) {
        for (auto& c : m_cache)
            c = {};
        m_cacheSize = size;
        m_cacheRatio = devicePixelRatio;
    }
    const int p = (eyesClosed ? MouthShapes : 0) + qBound(0, mouth, MouthShapes - 1);
    QPixmap& pm = m_cache[p];
    if (pm.isNull()) {
        const QSize device = drawSize(size, devicePixelRatio);
        if (device.isEmpty())
            return none;
        pm = QPixmap(device);
        pm.fill(Qt::transparent);
        QPainter painter(&pm);
        painter.setRenderHint(QPainter::Antialiasing);
        m_renderers[p]->render(&painter, QRectF(QPointF(0, 0), QSizeF(device)));
    }
    return pm;
}
