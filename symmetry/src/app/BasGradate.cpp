// SPDX-License-Identifier: GPL-3.0-or-later
#include "BasGradate.h"

#include <QLinearGradient>
#include <QPainter>

namespace BasGradate {

void GradientRect(QPainter& p, const QRect& rect, const QColor& c1, const QColor& c2, int direction)
{
    if (rect.isEmpty())
        return;
    const QPointF end = direction == 0 ? QPointF(rect.right() + 1, rect.top()) : QPointF(rect.left(), rect.bottom() + 1);
    QLinearGradient g(rect.topLeft(), end);
    g.setColorAt(0, c1);
    g.setColorAt(1, c2);
    p.fillRect(rect, g);
}

} // namespace BasGradate
