// SPDX-License-Identifier: GPL-3.0-or-later
#include "CharacterPlacement.h"

#include "Rounding.h"

#include <algorithm>
#include <cstdint>

namespace CharacterPlacement {
namespace {

// Out-of-range values are clamped, not wrapped: 40000 gives 32767.
qint16 toInt16(std::int64_t v)
{
    return static_cast<qint16>(std::clamp<std::int64_t>(v, INT16_MIN, INT16_MAX));
}

int coordinate(double start, float extent, double twipsPerPixel)
{
    // Example: an extent of 100.5 twips rounds to 100 (half to even), and 100 / 3 gives 33; a
    // negative extent of -100 gives -33.
    const std::int64_t third = roundHalfEvenInt(double(extent)) / 3; // truncates toward zero
    // Example: start 150, extent 300, 15 twips per pixel: third 100, (100 + 150) / 15 = 16.67,
    // rounded to 17.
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
    // The pixel box goes to twips at 15 per pixel and back: left 10 and width 30 give 150 and 450
    // twips, then (150 + 150) / 15 = 20, which is 10 + 30 / 3.
    return fromTwips(double(box.left()) * TwipsPerPixel, double(box.top()) * TwipsPerPixel,
                     float(box.width() * TwipsPerPixel), float(box.height() * TwipsPerPixel),
                     TwipsPerPixel, TwipsPerPixel);
}

QSize grown(QSize current, QSize design)
{
    // A current size already beyond twice the design is kept, not shrunk: design 100, current 250
    // gives a cap of 250.
    const int maxW = std::max(design.width() * 2, current.width());
    const int maxH = std::max(design.height() * 2, current.height());
    // Example: design 100 x 80, current 190 x 150 gives min(210, 200) x min(170, 160) = 200 x 160.
    return {std::min(current.width() + Growth, maxW), std::min(current.height() + Growth, maxH)};
}

QSize fitted(QSize size, QSize room)
{
    if (size.isEmpty() || room.isEmpty())
        return {1, 1};
    if (size.width() <= room.width() && size.height() <= room.height())
        return size;
    // The tighter ratio wins: 200 x 100 into 100 x 100 scales by 0.5 to 100 x 50; the clamp keeps
    // each side between 1 and the room after truncation.
    const double scale = std::min(double(room.width()) / size.width(), double(room.height()) / size.height());
    return {std::clamp(int(size.width() * scale), 1, room.width()),
            std::clamp(int(size.height() * scale), 1, room.height())};
}

QRect inPlace(QPoint anchor, QSize size, const QRect& place)
{
    // right() + 1 - width is the last x that keeps the right edge inside: place 0..99, width 30,
    // anchor 80 gives 70; when the size is wider than the place, the left edge wins.
    const int x = std::max(place.left(), std::min(anchor.x(), place.right() + 1 - size.width()));
    const int y = std::max(place.top(), std::min(anchor.y(), place.bottom() + 1 - size.height()));
    return {QPoint(x, y), size};
}

} // namespace CharacterPlacement
