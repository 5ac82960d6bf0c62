// SPDX-License-Identifier: GPL-3.0-or-later
#include "RulerBar.h"

#include "Rounding.h"

#include <QPainter>
#include <QPalette>
#include <cmath>

RulerBar::RulerBar(Qt::Orientation o, QWidget* parent)
    : QWidget(parent)
    , m_orientation(o)
{
    // paintEvent covers every pixel with the scale picture, so Qt skips clearing the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

double RulerBar::mmPerPixel() const
{
    const int dpi = m_orientation == Qt::Horizontal ? logicalDpiX() : logicalDpiY();
    // At 96 dpi this is 25.4 / 96, about 0.265 mm.
    return 25.4 / (dpi > 0 ? dpi : 96);
}

void RulerBar::resizeEvent(QResizeEvent*)
{
    redraw(m_origin);
}

void RulerBar::redraw(int origin)
{
    m_origin = origin;
    // At least 1 pixel each way, so a zero-size ruler still gets a valid picture.
    const int W = std::max(width(), 1), H = std::max(height(), 1);
    m_scale = QImage(W, H, QImage::Format_RGB32);
    m_scale.fill(Qt::white);
    QPainter p(&m_scale);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(8);
    p.setFont(f);
    p.setPen(Qt::black);
    const QColor shadow = palette().color(QPalette::Dark);
    const double a = mmPerPixel();
    if (m_orientation == Qt::Horizontal) {
        const double limit = W * a; // the ruler's width in pixels taken as millimetres
        int n = 1;
        // One tick per millimetre from the origin; n starts at 1 there, so every tenth tick is
        // numbered n / 10, and at 96 dpi ticks are about 3.78 pixels apart.
        for (double mm = origin * a; mm <= limit; mm += 1.0, ++n) {
            const int x = int(std::lround(mm / a));
            int len;
            if (n % 10 == 0) {
                // Numbered ticks are 1 mm long, about 4 pixels at 96 dpi.
                len = int(std::lround(1.0 / a));
                const QString t = QString::number(n / 10);
                const int tw = p.fontMetrics().horizontalAdvance(t);
                // The number ends at the tick and its top touches the ruler's top edge.
                p.drawText(x - tw, p.fontMetrics().ascent(), t);
            } else if (n % 5 == 0) {
                // Lengths are rounded to whole millimetres then back to pixels: H = 20 at 96 dpi
                // gives 10 pixels, 2.65 mm, rounded to 3 mm, drawn 11 pixels long.
                len = int(std::lround(roundHalfEven(a * (H / 2.0)) / a));
            } else {
                len = int(std::lround(roundHalfEven(a * (H / 3.0)) / a));
            }
            p.drawLine(x, H - 1, x, H - 1 - len);
        }
        p.setPen(shadow);
        p.drawLine(0, H - 2, W, H - 2);
    } else {
        const double limit = H * a;
        int n = 1;
        for (double mm = origin * a; mm <= limit; mm += 1.0, ++n) {
            const int y = int(std::lround(mm / a));
            int len;
            if (n % 10 == 0) {
                len = int(std::lround(1.0 / a));
                const QString t = QString::number(n / 10);
                const int tw = p.fontMetrics().horizontalAdvance(t);
                // Centres the label on the 1 mm mark, never left of the edge.
                const int x = std::max(0, int(std::lround(1.0 / a)) - tw / 2);
                p.drawText(x, y + p.fontMetrics().ascent() / 2, t);
            } else if (n % 5 == 0) {
                len = int(std::lround(roundHalfEven(a * (W / 2.0)) / a));
            } else {
                len = int(std::lround(roundHalfEven(a * (W / 3.0)) / a));
            }
            p.drawLine(W - 1, y, W - 1 - len, y);
        }
        // Blanks the top square, as tall as the ruler is wide, after the ticks; the shadow starts
        // below it.
        p.fillRect(0, 0, W, W, Qt::white);
        p.setPen(shadow);
        p.drawLine(W - 2, W, W - 2, H);
    }
    p.end();
    update();
}

void RulerBar::mark(double pos)
{
    m_mark = pos;
    update();
}

void RulerBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, m_scale);
    if (m_mark >= 0) {
        p.setPen(QColor(0, 0, 255));
        const int v = int(std::lround(m_mark));
        if (m_orientation == Qt::Horizontal)
            p.drawLine(v, 0, v, height());
        else
            p.drawLine(0, v, width(), v);
    }
}
