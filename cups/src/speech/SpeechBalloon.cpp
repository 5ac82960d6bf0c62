// SPDX-License-Identifier: GPL-3.0-or-later
#include "SpeechBalloon.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace {

constexpr int kPadding = 10;
constexpr int kTail = 16;
constexpr int kReducedLines = 2;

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
    if (m_sizedToText || m_lines.size() <= kReducedLines)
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
    if (m_sizedToText)
        return m_lines;
    return m_lines.mid(m_firstLine, kReducedLines);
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

    const int shown = m_sizedToText ? int(m_lines.size()) : qMin(int(m_lines.size()), kReducedLines);
    const int w = int(widest + 0.999) + 2 * kPadding;
    const int h = shown * fm.lineSpacing() + 2 * kPadding + kTail;

    // Above the character when it fits, else below it; inside the window.
    int x = m_character.center().x() - w / 3;
    x = qBound(0, x, qMax(0, owner->width() - w));
    int y = m_character.top() - h + 6;
    m_tailDown = true;
    if (y < 0) {
        y = m_character.bottom() - 6;
        m_tailDown = false;
    }
    y = qBound(0, y, qMax(0, owner->height() - h));
    m_tailX = qBound(kPadding + kTail, m_character.center().x() - x, w - kPadding - kTail);
    setGeometry(x, y, w, h);
    update();
}

void SpeechBalloon::paintEvent(QPaintEvent*)
{
    if (m_lines.isEmpty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF body = m_tailDown ? QRectF(1.5, 1.5, width() - 3, height() - kTail - 3)
                                   : QRectF(1.5, kTail + 1.5, width() - 3, height() - kTail - 3);
    QPainterPath path;
    path.addRoundedRect(body, 14, 14);
    QPainterPath tail;
    if (m_tailDown) {
        tail.moveTo(m_tailX - 10, body.bottom() - 2);
        tail.lineTo(m_tailX + 2, height() - 1.5);
        tail.lineTo(m_tailX + 10, body.bottom() - 2);
    } else {
        tail.moveTo(m_tailX - 10, body.top() + 2);
        tail.lineTo(m_tailX + 2, 1.5);
        tail.lineTo(m_tailX + 10, body.top() + 2);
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
        p.drawText(QPointF(kPadding, y), line);
        y += fm.lineSpacing();
    }
}
