// SPDX-License-Identifier: GPL-3.0-or-later
#include "MetafileDrawing.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QtEndian>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace {

constexpr int SymbolCharset = 2;
constexpr qint64 MostBitmapPixels = qint64(1) << 26;

// The classic Symbol face, from 0x20: Greek letters and mathematical signs.
constexpr char16_t SymbolChars[] =
    u" !∀#∃%&∋()∗+,−./0123456789:;<=>?"
    u"≅ΑΒΧΔΕΦΓΗΙϑΚΛΜΝΟΠΘΡΣΤΥςΩΞΨΖ[∴]⊥_"
    u"‾αβχδεφγηιϕκλμνοπθρστυϖωξψζ{|}∼ "
    u"                                "
    u" ϒ′≤⁄∞ƒ♣♦♥♠↔←↑→↓°±″≥×∝∂•÷≠≡≈…⏐⎯↵"
    u"ℵℑℜ℘⊗⊕∅∩∪⊃⊇⊄⊂⊆∈∉∠∇®©™∏√⋅¬∧∨⇔⇐⇑⇒⇓"
    u"◊〈®©™∑⎛⎜⎝⎡⎢⎣⎧⎨⎩⎪ 〉∫⌠⎮⌡⎞⎟⎠⎤⎥⎦⎫⎬⎭ ";

// The Wingdings face, from 0x20 (Unicode's own table of its characters).
constexpr const char16_t* WingdingsChars[] = {
    u" ", u"🖉", u"✂", u"✁", u"👓", u"🕭", u"🕮", u"🕯", u"🕿", u"✆", u"🖂", u"🖃", u"📪", u"📫", u"📬", u"📭",
    u"📁", u"📂", u"📄", u"🗏", u"🗐", u"🗄", u"⌛", u"🖮", u"🖰", u"🖲", u"🖳", u"🖴", u"🖫", u"🖬", u"✇", u"✍",
    u"🖎", u"✌", u"👌", u"👍", u"👎", u"☜", u"☞", u"☝", u"☟", u"🖐", u"☺", u"😐", u"☹", u"💣", u"☠", u"🏳",
    u"🏱", u"✈", u"☼", u"💧", u"❄", u"🕆", u"✞", u"🕈", u"✠", u"✡", u"☪", u"☯", u"ॐ", u"☸", u"♈", u"♉",
    u"♊", u"♋", u"♌", u"♍", u"♎", u"♏", u"♐", u"♑", u"♒", u"♓", u"🙰", u"🙵", u"●", u"🔾", u"■", u"□",
    u"🞐", u"❑", u"❒", u"⬧", u"⧫", u"◆", u"❖", u"⬥", u"⌧", u"⮹", u"⌘", u"🏵", u"🏶", u"🙶", u"🙷", u" ",
    u"⓪", u"①", u"②", u"③", u"④", u"⑤", u"⑥", u"⑦", u"⑧", u"⑨", u"⑩", u"⓿", u"❶", u"❷", u"❸", u"❹",
    u"❺", u"❻", u"❼", u"❽", u"❾", u"❿", u"🙢", u"🙠", u"🙡", u"🙣", u"🙞", u"🙜", u"🙝", u"🙟", u"·", u"•",
    u"▪", u"⚪", u"🞆", u"🞈", u"◉", u"◎", u"🔿", u"▪", u"◻", u"🟂", u"✦", u"★", u"✶", u"✴", u"✹", u"✵",
    u"⯐", u"⌖", u"⟡", u"⌑", u"⯑", u"✪", u"✰", u"🕐", u"🕑", u"🕒", u"🕓", u"🕔", u"🕕", u"🕖", u"🕗", u"🕘",
    u"🕙", u"🕚", u"🕛", u"⮰", u"⮱", u"⮲", u"⮳", u"⮴", u"⮵", u"⮶", u"⮷", u"🙪", u"🙫", u"🙕", u"🙔", u"🙗",
    u"🙖", u"🙐", u"🙑", u"🙒", u"🙓", u"⌫", u"⌦", u"⮘", u"⮚", u"⮙", u"⮛", u"⮈", u"⮊", u"⮉", u"⮋", u"🡨",
    u"🡪", u"🡩", u"🡫", u"🡬", u"🡭", u"🡯", u"🡮", u"🡸", u"🡺", u"🡹", u"🡻", u"🡼", u"🡽", u"🡿", u"🡾", u"⇦",
    u"⇨", u"⇧", u"⇩", u"⬄", u"⇳", u"⬀", u"⬁", u"⬃", u"⬂", u"▭", u"▫", u"✗", u"✓", u"☒", u"☑", u"⊞",
};
static_assert(std::size(WingdingsChars) == 224);

double angleOf(const QRectF& r, const QPointF& p)
{
    const double rx = std::max(r.width() / 2, 1e-9), ry = std::max(r.height() / 2, 1e-9);
    const QPointF d = p - r.center();
    return std::atan2(-d.y() / ry, d.x() / rx) * 180.0 / std::numbers::pi;
}

quint32 le32(const char* p)
{
    return qFromLittleEndian<quint32>(p);
}

quint16 le16(const char* p)
{
    return qFromLittleEndian<quint16>(p);
}

// The position and width of a colour mask's bits.
struct Mask
{
    quint32 mask = 0;
    int shift = 0;
    int bits = 0;
    explicit Mask(quint32 m = 0) : mask(m)
    {
        if (!m) return;
        while (!((m >> shift) & 1))
            ++shift;
        while (shift + bits < 32 && ((m >> (shift + bits)) & 1))
            ++bits;
    }
    int value(quint32 pixel) const
    {
        if (!bits) return 0;
        const quint32 v = (pixel & mask) >> shift;
        const quint32 most = bits >= 32 ? 0xFFFFFFFFu : ((1u << bits) - 1);
        return int((quint64(v) * 255 + most / 2) / most);
    }
};

// What Qt's BMP reader makes of a bitmap the decoder below leaves (run-length
// compressed ones): the file header it lacks put before it.
QImage throughReader(const char* info, qint64 infoSize, const char* bits, qint64 bitsSize, qint64 tableEnd)
{
    QByteArray file;
    file.reserve(14 + infoSize + bitsSize);
    file.append("BM", 2);
    char field[4];
    qToLittleEndian<quint32>(quint32(14 + infoSize + bitsSize), field);
    file.append(field, 4);
    file.append(4, '\0');
    qToLittleEndian<quint32>(quint32(14 + tableEnd), field);
    file.append(field, 4);
    file.append(info, infoSize);
    file.append(bits, bitsSize);
    QBuffer source(&file);
    QImageReader reader(&source, "bmp");
    return reader.read();
}

} // namespace

QImage MetafileDrawing::transparentImage(const QSize& size)
{
    if (size.isEmpty() || size.width() > 32767 || size.height() > 32767) return {};
    const size_t bytes = size_t(size.width()) * size_t(size.height()) * 4;
    void* data = std::calloc(bytes, 1);
    if (!data) return {};
    return QImage(static_cast<uchar*>(data), size.width(), size.height(), qsizetype(size.width()) * 4,
                  QImage::Format_ARGB32_Premultiplied, [](void* held) { std::free(held); }, data);
}

QPainterPath MetafileDrawing::arcPath(const QRectF& box, const QPointF& start, const QPointF& end,
                                      bool counterClockwise, ArcKind kind)
{
    const QRectF r = box.normalized();
    const double from = angleOf(r, start);
    double sweep = angleOf(r, end) - from;
    if (counterClockwise) {
        while (sweep <= 0)
            sweep += 360;
    } else {
        while (sweep >= 0)
            sweep -= 360;
    }
    QPainterPath path;
    if (kind == ArcKind::Pie) {
        path.moveTo(r.center());
        path.arcTo(r, from, sweep);
        path.closeSubpath();
    } else {
        path.arcMoveTo(r, from);
        path.arcTo(r, from, sweep);
        if (kind == ArcKind::Chord) path.closeSubpath();
    }
    return path;
}

void MetafileDrawing::clipTo(QPainter& painter, const QPainterPath& area)
{
    const QList<QPolygonF> parts = area.elementCount() <= 16 ? area.toFillPolygons() : QList<QPolygonF>();
    if (parts.size() == 1) {
        const QPolygonF& p = parts.front();
        const QRectF box = p.boundingRect();
        bool rectangle = p.size() == 4 || p.size() == 5;
        for (const QPointF& corner : p)
            rectangle = rectangle && (corner.x() == box.left() || corner.x() == box.right()) &&
                        (corner.y() == box.top() || corner.y() == box.bottom());
        if (rectangle && box.width() < 1e8 && box.height() < 1e8) {
            const QPoint from(int(std::lround(box.left())), int(std::lround(box.top())));
            const QPoint to(int(std::lround(box.right())), int(std::lround(box.bottom())));
            painter.setClipRect(QRect(from, to - QPoint(1, 1)));
            return;
        }
    }
    if (area.isEmpty()) {
        painter.setClipRect(QRect());
        return;
    }
    painter.setClipPath(area);
}

MetafileDrawing::SymbolFace MetafileDrawing::symbolFace(const QString& family, int charset)
{
    const QString f = family.trimmed();
    if (f.compare(QLatin1String("Symbol"), Qt::CaseInsensitive) == 0 && charset == SymbolCharset)
        return SymbolFace::Symbol;
    if (f.compare(QLatin1String("Wingdings"), Qt::CaseInsensitive) == 0) return SymbolFace::Wingdings;
    return SymbolFace::None;
}

QString MetafileDrawing::symbolText(const QVector<quint16>& codes, SymbolFace face)
{
    QString out;
    out.reserve(codes.size());
    for (quint16 code : codes) {
        if (code >= 0xF020 && code <= 0xF0FF) code -= 0xF000;
        if (code < 0x20 || code > 0xFF || face == SymbolFace::None) {
            out += QChar(code);
        } else if (face == SymbolFace::Symbol) {
            out += QChar(SymbolChars[code - 0x20]);
        } else {
            out += QString::fromUtf16(WingdingsChars[code - 0x20]);
        }
    }
    return out;
}

QString MetafileDrawing::symbolFamily(SymbolFace face)
{
    return face == SymbolFace::Symbol ? QStringLiteral("DejaVu Serif") : QStringLiteral("DejaVu Sans");
}

bool MetafileDrawing::canDrawText()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

QFont MetafileDrawing::fontFor(const QString& family, double em, int weight, bool italic, bool underline,
                               bool strikeOut)
{
    QFont font(family);
    font.setPixelSize(std::max(1, int(std::lround(std::min(em, 4000.0)))));
    font.setWeight(QFont::Weight(weight == 0 ? 400 : std::clamp(weight, 100, 900)));
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setStrikeOut(strikeOut);
    return font;
}

QVector<double> MetafileDrawing::advancesFor(const QString& text, const QVector<double>& perCode)
{
    QVector<double> out;
    out.reserve(text.size());
    qsizetype next = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate()) {
            out.append(0);
            continue;
        }
        if (next >= perCode.size()) return {};
        out.append(perCode[next++]);
    }
    return next == perCode.size() ? out : QVector<double>();
}

double MetafileDrawing::drawText(QPainter& painter, const TextRun& run)
{
    if (run.text.isEmpty()) return 0;
    const QFontMetricsF metrics(run.font);
    QVector<double> lefts; // where each character starts, when the record says
    double length = 0;
    if (run.advances.size() == run.text.size()) {
        lefts.reserve(run.text.size());
        for (const double advance : run.advances) {
            lefts.append(length);
            length += advance;
        }
    } else {
        length = metrics.horizontalAdvance(run.text);
    }
    const quint32 h = run.align & AlignHorizontal, v = run.align & AlignVertical;
    const double left = h == AlignCenter ? -length / 2 : h == AlignRight ? -length : 0.0;
    const double baseline = v == AlignBaseline ? 0.0 : v == AlignBottom ? -metrics.descent() : metrics.ascent();

    painter.save();
    painter.translate(run.at);
    painter.rotate(-run.angle);
    if (run.ground)
        painter.fillRect(QRectF(left, baseline - metrics.ascent(), length, metrics.height()), *run.ground);
    painter.setFont(run.font);
    painter.setPen(run.colour);
    if (lefts.isEmpty()) {
        painter.drawText(QPointF(left, baseline), run.text);
    } else {
        // Characters outside the first plane come as two halves: the
        // advance goes with the first one.
        for (qsizetype i = 0; i < run.text.size(); ++i) {
            if (run.text[i].isLowSurrogate()) continue;
            const bool pair = run.text[i].isHighSurrogate() && i + 1 < run.text.size();
            painter.drawText(QPointF(left + lefts[i], baseline), run.text.mid(i, pair ? 2 : 1));
        }
    }
    painter.restore();
    return length;
}

QImage MetafileDrawing::dibImage(const char* info, qint64 infoSize, const char* bits, qint64 bitsSize,
                                 bool withAlpha, bool* bottomUpOut)
{
    if (!info || infoSize < 12) return {};
    const quint32 header = le32(info);
    qint64 width = 0, height = 0;
    int bpp = 0;
    quint32 compression = 0, used = 0;
    qint64 entry = 4;
    if (header == 12) {
        width = le16(info + 4);
        height = qint16(le16(info + 6));
        bpp = le16(info + 10);
        entry = 3;
    } else if (header >= 40 && header <= 124 && infoSize >= header) {
        width = qint32(le32(info + 4));
        height = qint32(le32(info + 8));
        bpp = le16(info + 14);
        compression = le32(info + 16);
        used = le32(info + 32);
    } else {
        return {};
    }
    const bool bottomUp = height > 0;
    if (bottomUpOut) *bottomUpOut = bottomUp;
    height = std::abs(height);
    if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF || width * height > MostBitmapPixels)
        return {};
    if (!bits || bitsSize <= 0) return {};

    // Compressed as a whole picture file.
    if (compression == 4 || compression == 5) {
        const QImage image = QImage::fromData(QByteArray::fromRawData(bits, bitsSize));
        if (image.isNull() || qint64(image.width()) * image.height() > MostBitmapPixels) return {};
        return image;
    }

    // The colour masks: after a short header, or in a longer one.
    quint32 masks[4] = {0, 0, 0, 0};
    qint64 tableAt = header;
    if (compression == 3 || compression == 6) {
        const int count = compression == 6 ? 4 : 3;
        if (header == 40) {
            if (infoSize < 40 + 4 * count) return {};
            for (int i = 0; i < count; ++i)
                masks[i] = le32(info + 40 + 4 * i);
            tableAt = 40 + 4 * count;
        } else if (header >= 52) {
            for (int i = 0; i < 3 + (header >= 56 ? 1 : 0); ++i)
                masks[i] = le32(info + 40 + 4 * i);
        }
    }
    const qint64 colours = used ? qint64(used) : (bpp <= 8 ? (qint64(1) << bpp) : 0);
    if (colours > 65536) return {};
    const qint64 tableEnd = tableAt + colours * entry;

    if (compression == 1 || compression == 2) {
        // Run-length compressed: Qt's reader knows them.
        if (tableEnd > infoSize) return {};
        QImage image = throughReader(info, infoSize, bits, bitsSize, tableEnd);
        return image.width() == width && image.height() == height ? image : QImage();
    }
    if (compression != 0 && compression != 3 && compression != 6) return {};
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return {};

    QVector<QRgb> table;
    if (bpp <= 8) {
        const qint64 have = std::min<qint64>(colours, std::max<qint64>(0, (infoSize - tableAt) / entry));
        table.reserve(1 << bpp);
        for (qint64 i = 0; i < have; ++i) {
            const auto* e = reinterpret_cast<const unsigned char*>(info + tableAt + i * entry);
            table.append(qRgb(e[2], e[1], e[0]));
        }
        while (table.size() < (1 << bpp))
            table.append(table.isEmpty() && bpp == 1 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    }
    const qint64 stride = (width * bpp + 31) / 32 * 4;
    if (bitsSize < stride * height) {
        // Short of rows: the ones there (a file cut short), or none.
        if (bitsSize < stride) return {};
        height = std::min(height, bitsSize / stride);
    }
    if (bpp == 16 && compression == 0) {
        masks[0] = 0x7C00;
        masks[1] = 0x03E0;
        masks[2] = 0x001F;
    }
    const Mask red(masks[0]), green(masks[1]), blue(masks[2]), alpha(masks[3]);
    const bool useMasks = (bpp == 16 || bpp == 32) && masks[0] | masks[1] | masks[2];

    QImage image(int(width), int(height), withAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull()) return {};
    bool anyAlpha = false;
    for (qint64 y = 0; y < height; ++y) {
        // Stored from the bottom row up unless the height is negative.
        const auto* row = reinterpret_cast<const unsigned char*>(bits + stride * y);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(int(bottomUp ? height - 1 - y : y)));
        for (qint64 x = 0; x < width; ++x) {
            QRgb c = 0;
            switch (bpp) {
            case 1:
                c = table[(row[x >> 3] >> (7 - (x & 7))) & 1];
                break;
            case 4:
                c = table[(row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15];
                break;
            case 8:
                c = table[row[x]];
                break;
            case 16: {
                const quint32 p = row[2 * x] | (row[2 * x + 1] << 8);
                c = qRgba(red.value(p), green.value(p), blue.value(p), alpha.bits ? alpha.value(p) : 255);
                break;
            }
            case 24:
                c = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
                break;
            default: {
                const quint32 p = qFromLittleEndian<quint32>(row + 4 * x);
                if (useMasks)
                    c = qRgba(red.value(p), green.value(p), blue.value(p), alpha.bits ? alpha.value(p) : 255);
                else
                    c = qRgba(row[4 * x + 2], row[4 * x + 1], row[4 * x], withAlpha ? row[4 * x + 3] : 255);
                break;
            }
            }
            if (withAlpha && qAlpha(c) != 0) anyAlpha = true;
            out[x] = c;
        }
    }
    if (withAlpha && !anyAlpha) {
        // Every pixel's fourth byte empty: a bitmap without opacity.
        image = image.convertToFormat(QImage::Format_RGB32);
    }
    return image;
}

QRgb MetafileDrawing::rasterOp(quint8 op, QRgb pattern, QRgb source, QRgb destination)
{
    const quint32 p = pattern & 0xFFFFFF, s = source & 0xFFFFFF, d = destination & 0xFFFFFF;
    quint32 out = 0;
    for (int i = 0; i < 8; ++i) {
        if (!((op >> i) & 1)) continue;
        // Bit i stands for pattern (4), source (2), destination (1) bits.
        out |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    }
    return 0xFF000000u | (out & 0xFFFFFF);
}
