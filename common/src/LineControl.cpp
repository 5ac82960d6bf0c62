// SPDX-License-Identifier: GPL-3.0-or-later
#include "LineControl.h"

#include <QPainter>
#include <cmath>

LineControl::LineControl(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    place();
}

LineControl::LineControl(double x1, double y1, double x2, double y2, QWidget* parent)
    : LineControl(parent)
{
    setLine(x1, y1, x2, y2);
}

void LineControl::setLine(double x1, double y1, double x2, double y2)
{
    m_x1 = x1;
    m_y1 = y1;
    m_x2 = x2;
    m_y2 = y2;
    place();
    update();
}

void LineControl::setBorderColour(const QColor& c)
{
    m_colour = c;
    update();
}

void LineControl::setBorderWidth(int w)
{
    m_width = std::max(1, w);
    place();
    update();
}

void LineControl::place()
{
    const int margin = m_width / 2 + 1;
    const int left = int(std::floor(std::min(m_x1, m_x2))) - margin;
    const int top = int(std::floor(std::min(m_y1, m_y2))) - margin;
    const int right = int(std::ceil(std::max(m_x1, m_x2))) + margin;
    const int bottom = int(std::ceil(std::max(m_y1, m_y2))) + margin;
    setGeometry(left, top, right - left + 1, bottom - top + 1);
}

void LineControl::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, !(m_x1 == m_x2 || m_y1 == m_y2));
    p.setPen(QPen(m_colour, m_width, Qt::SolidLine, Qt::FlatCap));
    const QPointF origin = QPointF(pos());
    // Pixel centres for straight lines, so a 1-pixel line stays crisp.
    const QPointF half = (m_width % 2) ? QPointF(0.5, 0.5) : QPointF(0, 0);
    p.drawLine(QPointF(m_x1, m_y1) - origin + half, QPointF(m_x2, m_y2) - origin + half);
}
