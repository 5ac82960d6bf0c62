// SPDX-License-Identifier: GPL-3.0-or-later
#include "FloodFill.h"

#include <vector>

QRect floodFill(QImage& image, int x, int y, std::uint32_t colour)
{
    const int w = image.width();
    const int h = image.height();
    if (x < 0 || y < 0 || x >= w || y >= h)
        return {};
    const qsizetype stride = image.bytesPerLine() / 4;
    auto* bits = reinterpret_cast<std::uint32_t*>(image.bits());
    const std::uint32_t target = bits[y * stride + x];
    if (target == colour)
        return {};

    int minX = x, maxX = x, minY = y, maxY = y;
    // Scan-line fill: each entry is a row with a span [l, r] of the row it
    // came from; the row is searched for target runs overlapping the span.
    struct Seed
    {
        int y, l, r, dy;
    };
    std::vector<Seed> stack;
    stack.reserve(256);

    // Fill the seed's own run first.
    std::uint32_t* row = bits + y * stride;
    int l = x, r = x;
    while (l > 0 && row[l - 1] == target)
        --l;
    while (r < w - 1 && row[r + 1] == target)
        ++r;
    for (int i = l; i <= r; ++i)
        row[i] = colour;
    minX = l;
    maxX = r;
    stack.push_back({y + 1, l, r, 1});
    stack.push_back({y - 1, l, r, -1});

    while (!stack.empty()) {
        const Seed s = stack.back();
        stack.pop_back();
        if (s.y < 0 || s.y >= h)
            continue;
        row = bits + s.y * stride;
        int i = s.l;
        while (i <= s.r) {
            if (row[i] != target) {
                ++i;
                continue;
            }
            int a = i;
            while (a > 0 && row[a - 1] == target)
                --a;
            int b = i;
            while (b < w - 1 && row[b + 1] == target)
                ++b;
            for (int k = a; k <= b; ++k)
                row[k] = colour;
            if (a < minX)
                minX = a;
            if (b > maxX)
                maxX = b;
            if (s.y < minY)
                minY = s.y;
            if (s.y > maxY)
                maxY = s.y;
            // Continue in the same direction, and turn back where the run
            // reaches beyond the span it came from.
            stack.push_back({s.y + s.dy, a, b, s.dy});
            if (a < s.l)
                stack.push_back({s.y - s.dy, a, s.l - 1, -s.dy});
            if (b > s.r)
                stack.push_back({s.y - s.dy, s.r + 1, b, -s.dy});
            i = b + 1;
        }
    }
    return QRect(QPoint(minX, minY), QPoint(maxX, maxY));
}
