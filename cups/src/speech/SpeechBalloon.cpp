// SPDX-License-Identifier: GPL-3.0-or-later
#include "SpeechBalloon.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QFontMetrics>
#include <QLabel>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTextEdit>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QTextDocumentFragment>
#include <QTextLayout>

namespace {

constexpr int kPadding = 10;
constexpr int kTail = 16;
constexpr int kReducedLines = 2;
constexpr int kRadius = 14;   // the body's rounded corners
constexpr int kTailHalf = 10; // half the tail's width where it leaves the body
constexpr int kOverlap = 6;   // how far the tail's tip reaches over the character
constexpr int kReach = 8;     // the tail meets the character this far inside its edge
constexpr int kSlideStep = 4; // pixels between the places tried along a side

} // namespace

SpeechBalloon::SpeechBalloon(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    m_font = font();
    hide();
}

void SpeechBalloon::setBalloonFont(const QFont& font)
{
    m_font = font;
    relayout();
}

void SpeechBalloon::setSizedToText(bool on)
{
    m_sizedToText = on;
    relayout();
}

void SpeechBalloon::present(const QString& text, const QRect& character)
{
    m_text = text;
    m_character = character;
    m_firstLine = 0;
    relayout();
}

void SpeechBalloon::setCurrentWord(int position)
{
    if (!m_reduced || m_lines.size() <= kReducedLines)
        return;
    int line = 0;
    for (int i = 0; i < m_lineStarts.size(); ++i)
        if (m_lineStarts.at(i) <= position)
            line = i;
    const int first = qBound(0, line - (kReducedLines - 1), int(m_lines.size()) - kReducedLines);
    if (first != m_firstLine && line >= m_firstLine + kReducedLines) {
        m_firstLine = first;
        update();
    }
}

QStringList SpeechBalloon::visibleLines() const
{
    if (!m_reduced)
        return m_lines;
    return m_lines.mid(m_firstLine, kReducedLines);
}

QList<QRect> SpeechBalloon::buttonsInSight() const
{
    QList<QRect> r;
    QWidget* owner = parentWidget();
    if (!owner)
        return r;
    for (QAbstractButton* b : owner->findChildren<QAbstractButton*>())
        if (b->isVisibleTo(owner) && !b->size().isEmpty())
            r << QRect(b->mapTo(owner, QPoint(0, 0)), b->size());
    return r;
}

QList<QRect> SpeechBalloon::textsInSight() const
{
    QList<QRect> r;
    QWidget* owner = parentWidget();
    if (!owner)
        return r;
    const auto shown = [owner](const QWidget* w) {
        if (!w->isVisibleTo(owner) || w->size().isEmpty())
            return false;
        for (const QWidget* p = w->parentWidget(); p && p != owner; p = p->parentWidget())
            if (qobject_cast<const QStatusBar*>(p))
                return false; // outside the room anyway
        return true;
    };
    for (QLabel* l : owner->findChildren<QLabel*>()) {
        if (l->text().trimmed().isEmpty() || !shown(l))
            continue;
        // Where its words are drawn: the label's own alignment inside its
        // contents (a sentence is often much shorter than its label).
        const QRect contents = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
        int flags = int(QStyle::visualAlignment(l->layoutDirection(), l->alignment()));
        if (l->wordWrap())
            flags |= Qt::TextWordWrap;
        const QString text = l->textFormat() == Qt::PlainText || !Qt::mightBeRichText(l->text())
                                 ? l->text()
                                 : QTextDocumentFragment::fromHtml(l->text()).toPlainText();
        QRect ink = QFontMetrics(l->font()).boundingRect(contents, flags, text);
        ink = ink.adjusted(-2, -2, 2, 2) & l->rect();
        if (!ink.isEmpty())
            r << QRect(l->mapTo(owner, ink.topLeft()), ink.size());
    }
    for (QAbstractScrollArea* t : owner->findChildren<QAbstractScrollArea*>()) {
        if (!qobject_cast<QPlainTextEdit*>(t) && !qobject_cast<QTextEdit*>(t))
            continue;
        if (shown(t))
            r << QRect(t->mapTo(owner, QPoint(0, 0)), t->size());
    }
    return r;
}

QRect SpeechBalloon::room() const
{
    QWidget* owner = parentWidget();
    if (!owner)
        return {};
    if (auto* w = qobject_cast<QMainWindow*>(owner); w && w->centralWidget() && w->centralWidget()->isVisibleTo(w))
        return w->centralWidget()->geometry();
    return owner->rect();
}

SpeechBalloon::Place SpeechBalloon::bestPlace(QSize content, const QList<QRect>& keepClear, const QRect& room) const
{
    const QRect& c = m_character;
    const auto coveredBy = [&keepClear](const QRect& r) {
        qint64 sum = 0;
        for (const QRect& b : keepClear) {
            const QRect x = r & b;
            if (!x.isEmpty())
                sum += qint64(x.width()) * x.height();
        }
        return sum;
    };
    Place best;
    for (const Tail side : {Tail::Down, Tail::Up, Tail::Right, Tail::Left}) {
        const bool vertical = side == Tail::Down || side == Tail::Up;
        const QSize size = vertical ? QSize(content.width(), content.height() + kTail)
                                    : QSize(content.width() + kTail, content.height());
        // The coordinate across the side (fixed) and along it (slides).
        int fixed = 0;
        bool fits = false;
        switch (side) {
        case Tail::Down:
            fixed = c.top() - size.height() + kOverlap;
            fits = fixed >= room.top();
            break;
        case Tail::Up:
            fixed = c.bottom() + 1 - kOverlap;
            fits = fixed + size.height() - 1 <= room.bottom();
            break;
        case Tail::Right:
            fixed = c.left() - size.width() + kOverlap;
            fits = fixed >= room.left();
            break;
        case Tail::Left:
            fixed = c.right() + 1 - kOverlap;
            fits = fixed + size.width() - 1 <= room.right();
            break;
        }
        if (!fits)
            continue;
        // Along the side: inside the room, and the tail still reaching the
        // character.
        const int length = vertical ? size.width() : size.height();
        const int reach = vertical ? kPadding + kTail : kRadius + kTailHalf;
        const int cLow = vertical ? c.left() : c.top();
        const int cHigh = vertical ? c.right() : c.bottom();
        const int rLow = vertical ? room.left() : room.top();
        const int rHigh = vertical ? room.right() : room.bottom();
        const int lo = qMax(rLow, cLow + kReach + reach - length);
        const int hi = qMin(rHigh + 1 - length, cHigh - kReach - reach);
        if (lo > hi)
            continue;
        const int centre = vertical ? c.center().x() - length / 3 : c.center().y() - length / 2;
        const int preferred = qBound(lo, centre, hi);
        const auto at = [&](int along) {
            return vertical ? QRect(QPoint(along, fixed), size) : QRect(QPoint(fixed, along), size);
        };
        // The preferred place, then further and further from it either way.
        for (int step = 0;; step += kSlideStep) {
            const int tries[2] = {preferred - step, preferred + step};
            bool any = false;
            for (int k = 0; k < (step == 0 ? 1 : 2); ++k) {
                const int along = tries[k];
                if (along < lo || along > hi)
                    continue;
                any = true;
                const QRect r = at(along);
                const qint64 covered = coveredBy(r);
                if (!best.valid || covered < best.covered)
                    best = {r, side, covered, true};
                if (covered == 0)
                    return best;
            }
            if (!any)
                break;
        }
    }
    return best;
}

void SpeechBalloon::relayout()
{
    m_lines.clear();
    m_lineStarts.clear();
    QWidget* owner = parentWidget();
    if (m_text.isEmpty() || !owner)
        return;
    const QFontMetrics fm(m_font);
    const int maxWidth = qMax(fm.averageCharWidth() * 12, qMin(owner->width() / 2, fm.averageCharWidth() * 40));
    QTextLayout layout(m_text, m_font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal widest = 0;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(maxWidth);
        m_lineStarts.append(line.textStart());
        m_lines.append(m_text.mid(line.textStart(), line.textLength()).trimmed());
        widest = qMax(widest, line.naturalTextWidth());
    }
    layout.endLayout();

    const int w = int(widest + 0.999) + 2 * kPadding;
    const auto contentFor = [&](int lines) { return QSize(w, lines * fm.lineSpacing() + 2 * kPadding); };
    const int all = int(m_lines.size());
    const QList<QRect> keepClear = buttonsInSight() + textsInSight();
    const QRect area = room().isEmpty() ? owner->rect() : room();
    m_reduced = !m_sizedToText && all > kReducedLines;
    Place place = bestPlace(contentFor(m_reduced ? kReducedLines : all), keepClear, area);
    if ((!place.valid || place.covered > 0) && !m_reduced && all > kReducedLines) {
        // No room for the whole text: the two lines being said.
        const Place two = bestPlace(contentFor(kReducedLines), keepClear, area);
        if (two.valid && (!place.valid || two.covered < place.covered)) {
            place = two;
            m_reduced = true;
        }
    }
    if (!place.valid) {
        // A window too small for any place beside the character: above it
        // (or below), as far inside the window as it goes.
        const QSize content = contentFor(m_reduced ? kReducedLines : all);
        const QSize size(content.width(), content.height() + kTail);
        int x = qBound(0, m_character.center().x() - size.width() / 3, qMax(0, owner->width() - size.width()));
        int y = m_character.top() - size.height() + kOverlap;
        place.tail = Tail::Down;
        if (y < 0) {
            y = m_character.bottom() - kOverlap;
            place.tail = Tail::Up;
        }
        y = qBound(0, y, qMax(0, owner->height() - size.height()));
        place.rect = QRect(QPoint(x, y), size);
    }
    m_tail = place.tail;
    const QRect& r = place.rect;
    if (m_tail == Tail::Down || m_tail == Tail::Up) {
        const int lo = qMax(kPadding + kTail, m_character.left() + kReach - r.left());
        const int hi = qMin(r.width() - kPadding - kTail, m_character.right() - kReach - r.left());
        m_tailAt = lo <= hi ? qBound(lo, m_character.center().x() - r.left(), hi)
                            : qBound(kPadding + kTail, m_character.center().x() - r.left(), r.width() - kPadding - kTail);
    } else {
        const int lo = qMax(kRadius + kTailHalf, m_character.top() + kReach - r.top());
        const int hi = qMin(r.height() - kRadius - kTailHalf, m_character.bottom() - kReach - r.top());
        m_tailAt = lo <= hi ? qBound(lo, m_character.center().y() - r.top(), hi) : r.height() / 2;
    }
    setGeometry(r);
    update();
}

void SpeechBalloon::paintEvent(QPaintEvent*)
{
    if (m_lines.isEmpty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QRectF body(1.5, 1.5, width() - 3, height() - 3);
    switch (m_tail) {
    case Tail::Down:
        body.setBottom(body.bottom() - kTail);
        break;
    case Tail::Up:
        body.setTop(body.top() + kTail);
        break;
    case Tail::Right:
        body.setRight(body.right() - kTail);
        break;
    case Tail::Left:
        body.setLeft(body.left() + kTail);
        break;
    }
    QPainterPath path;
    path.addRoundedRect(body, kRadius, kRadius);
    QPainterPath tail;
    const qreal t = m_tailAt;
    switch (m_tail) {
    case Tail::Down:
        tail.moveTo(t - kTailHalf, body.bottom() - 2);
        tail.lineTo(t + 2, height() - 1.5);
        tail.lineTo(t + kTailHalf, body.bottom() - 2);
        break;
    case Tail::Up:
        tail.moveTo(t - kTailHalf, body.top() + 2);
        tail.lineTo(t + 2, 1.5);
        tail.lineTo(t + kTailHalf, body.top() + 2);
        break;
    case Tail::Right:
        tail.moveTo(body.right() - 2, t - kTailHalf);
        tail.lineTo(width() - 1.5, t + 2);
        tail.lineTo(body.right() - 2, t + kTailHalf);
        break;
    case Tail::Left:
        tail.moveTo(body.left() + 2, t - kTailHalf);
        tail.lineTo(1.5, t + 2);
        tail.lineTo(body.left() + 2, t + kTailHalf);
        break;
    }
    tail.closeSubpath();
    path = path.united(tail);
    p.setPen(QPen(QColor(0x33, 0x33, 0x33), 2));
    p.setBrush(QColor(0xff, 0xfe, 0xf4));
    p.drawPath(path);

    p.setFont(m_font);
    p.setPen(Qt::black);
    const QFontMetrics fm(m_font);
    qreal y = body.top() + kPadding - 1 + fm.ascent();
    for (const QString& line : visibleLines()) {
        p.drawText(QPointF(body.left() - 1.5 + kPadding, y), line);
        y += fm.lineSpacing();
    }
}
