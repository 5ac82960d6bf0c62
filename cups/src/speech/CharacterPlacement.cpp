// SPDX-License-Identifier: GPL-3.0-or-later
#include "CharacterPlacement.h"

#include "Rounding.h"

#include <algorithm>
#include <cstdint>

namespace CharacterPlacement {
namespace {

qint16 toInt16(std::int64_t v)
{
    return static_cast<qint16>(std::clamp<std::int64_t>(v, INT16_MIN, INT16_MAX));
}

int coordinate(double start, float extent, double twipsPerPixel)
{
    const std::int64_t third = roundHalfEvenInt(double(extent)) / 3; // truncates toward zero
    return toInt16(roundHalfEvenInt((double(third) + start) / twipsPerPixel));
}

} // namespace

QPoint fromTwips(double left, double top, float width, float height, double twipsPerPixelX,
                 double twipsPerPixelY)
{
    return {coordinate(left, width, twipsPerPixelX), coordinate(top, height, twipsPerPixelY)};
}

QPoint fromGeometry(const QRect& box)
{
    return fromTwips(double(box.left()) * TwipsPerPixel, double(box.top()) * TwipsPerPixel,
                     float(box.width() * TwipsPerPixel), float(box.height() * TwipsPerPixel),
                     TwipsPerPixel, TwipsPerPixel);
}

QSize grown(QSize current, QSize design)
{
    const int maxW = std::max(design.width() * 2, current.width());
    const int maxH = std::max(design.height() * 2, current.height());
    return {std::min(current.width() + Growth, maxW), std::min(current.height() + Growth, maxH)};
}

} // namespace CharacterPlacement
