// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QWidget>

// A line on a window, placed by its two ends (X1, Y1) and (X2, Y2) in its
// parent's coordinates, as window designs give lines.  The widget covers the
// line's bounding box and lets mouse events through.
class LineControl : public QWidget
{
    Q_OBJECT
public:
    explicit LineControl(QWidget* parent = nullptr);
    LineControl(double x1, double y1, double x2, double y2, QWidget* parent = nullptr);

    double X1() const { return m_x1; }
    double Y1() const { return m_y1; }
    double X2() const { return m_x2; }
    double Y2() const { return m_y2; }
    void setX1(double v) { setLine(v, m_y1, m_x2, m_y2); }
    void setY1(double v) { setLine(m_x1, v, m_x2, m_y2); }
    void setX2(double v) { setLine(m_x1, m_y1, v, m_y2); }
    void setY2(double v) { setLine(m_x1, m_y1, m_x2, v); }
    void setLine(double x1, double y1, double x2, double y2);

    QColor borderColour() const { return m_colour; }
    void setBorderColour(const QColor& c);
    int borderWidth() const { return m_width; }
    void setBorderWidth(int w);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void place();
    double m_x1 = 0, m_y1 = 0, m_x2 = 0, m_y2 = 0;
    QColor m_colour = Qt::black;
    int m_width = 1;
};
