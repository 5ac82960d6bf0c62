// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPaintDevice>
#include <QSize>

#include <memory>

class DrawingCostEngine;

// What painting a picture would cost, found without painting it: a paint
// device of a given size whose engine draws nothing and adds up, for every
// shape the painter gives it, the work that Qt's raster engine will do for
// that shape with antialiasing on:
//   - a fill's outline, as pixels crossed: the raster engine keeps a bounded
//     pool of outline cells, and an outline with more cells than the pool is
//     rasterised again band by band, so that its cost grows with the square
//     of its cells;
//   - every edge of a fill's outline, and the pixels filled (at most the
//     bounding box of the shape on the device);
//   - a stroke one pixel wide or less by its length and its segments; a wider
//     one by its segments, its dashes and the outline of its stroke (joins,
//     caps and dashes included), filled;
//   - every shape and every painter state a fixed amount.
// The unit is about a nanosecond of one core of the machine the estimate was
// measured on.  Pixmaps and images count by the area they cover.
//
// Once the total passes the limit given, the rest is counted no further (so
// that measuring a hostile picture stays cheap) and overLimit() is true.
class DrawingCost : public QPaintDevice
{
public:
    DrawingCost(QSize size, double limit);
    ~DrawingCost() override;

    double cost() const;
    bool overLimit() const;

    QPaintEngine* paintEngine() const override;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    QSize m_size;
    std::unique_ptr<DrawingCostEngine> m_engine;
};
