// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QWidget>

// A millimetre ruler along the top (horizontal) or the left edge (vertical)
// of the canvas window.  The scale is drawn once into a picture (redraw());
// a mark of the pointer position is drawn over it and wiped at the next mark.
class RulerBar : public QWidget
{
    Q_OBJECT
public:
    RulerBar(Qt::Orientation o, QWidget* parent = nullptr);

    // Draws the scale; origin = the canvas edge in this ruler's pixels.
    void redraw(int origin);
    // Marks a position in this ruler's pixels (negative: no mark).
    void mark(double pos);
    // Millimetres per pixel along this ruler.
    double mmPerPixel() const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    Qt::Orientation m_orientation;
    QImage m_scale;
    int m_origin = 0;
    double m_mark = -1;
};
