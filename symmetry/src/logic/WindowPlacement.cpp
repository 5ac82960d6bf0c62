// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowPlacement.h"

#include <algorithm>
#include <cmath>

int WindowPlacement::clampedInt(double value, int lo, int hi)
{
    if (std::isnan(value))
        return lo;
    return int(std::lround(std::clamp(value, double(lo), double(hi))));
}

QRect WindowPlacement::canvasWindow(double left, double top, double width, double height,
                                    const QRect& available, const QSize& minimum)
{
    const int maxW = std::max(available.width(), 1);
    const int maxH = std::max(available.height(), 1);
    const int w = clampedInt(width / TwipsPerPixel, std::min(minimum.width(), maxW), maxW);
    const int h = clampedInt(height / TwipsPerPixel, std::min(minimum.height(), maxH), maxH);
    const int x = clampedInt(left / TwipsPerPixel, available.left(), available.left() + maxW - w);
    const int y = clampedInt(top / TwipsPerPixel, available.top(), available.top() + maxH - h);
    return QRect(x, y, w, h);
}
