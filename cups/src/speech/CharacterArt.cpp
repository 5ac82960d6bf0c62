// SPDX-License-Identifier: GPL-3.0-or-later
#include "CharacterArt.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <set>

namespace {

constexpr qint64 kMaxFileSize = 4 * 1024 * 1024;

QString mouthName(int m) { return QStringLiteral("mouth-%1").arg(m); }

// The file with only the parts of one pose shown; empty when it is not
// well-formed or lacks a part.
QByteArray poseDocument(const QByteArray& data, bool eyesClosed, int mouth)
{
    const QString eyes = eyesClosed ? QStringLiteral("eyes-closed") : QStringLiteral("eyes-open");
    const QString mouthPart = mouthName(mouth);
    std::set<QString> seen;
    QByteArray out;
    QXmlStreamReader r(data);
    QXmlStreamWriter w(&out);
    while (!r.atEnd()) {
        r.readNext();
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
    return out;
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
    for (int p = 0; p < Poses; ++p) {
        const QByteArray doc = poseDocument(data, p >= MouthShapes, p % MouthShapes);
        auto renderer = std::make_unique<QSvgRenderer>();
        if (doc.isEmpty() || !renderer->load(doc) || !renderer->isValid()) {
            for (auto& r : m_renderers)
                r.reset();
            return false;
        }
        m_renderers[p] = std::move(renderer);
    }
    const QSize natural = m_renderers[0]->defaultSize();
    if (natural.width() < 8 || natural.height() < 8 || natural.width() > 1024 || natural.height() > 1024) {
        for (auto& r : m_renderers)
            r.reset();
        return false;
    }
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
        pm = QPixmap(size * devicePixelRatio);
        pm.setDevicePixelRatio(devicePixelRatio);
        pm.fill(Qt::transparent);
        QPainter painter(&pm);
        painter.setRenderHint(QPainter::Antialiasing);
        m_renderers[p]->setAspectRatioMode(Qt::KeepAspectRatio);
        m_renderers[p]->render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    return pm;
}
