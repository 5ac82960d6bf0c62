// SPDX-License-Identifier: GPL-3.0-or-later
#include "Replication.h"

#include <cmath>

namespace Replication {

bool mirrorRowApplies(int row, const bool sym[4])
{
    switch (row) {
    case 1: return true;
    case 2: return sym[1];
    case 3: return sym[0];
    case 4: return sym[0] && sym[1];
    case 5: return sym[2];
    case 6: return sym[3];
    case 7: return sym[0] && sym[2];
    case 8: return sym[1] && sym[3];
    case 9: return (sym[0] && sym[1]) || (sym[2] && sym[3]);
    default: return false;
    }
}

Pt mirrorRow(int row, float x, float y, float W, float H)
{
    switch (row) {
    case 2: return {W - x, y};
    case 3: return {x, H - y};
    case 4: return {W - x, H - y};
    case 5: return {W - y, H - x};
    case 6: return {y, x};
    case 7: return {W - y, x};
    case 8: return {y, H - x};
    case 9: return {W - x, H - y};
    default: return {x, y};
    }
}

int mirrorImages(float x, float y, float W, float H, const bool sym[4], Pt out[9])
{
    int n = 0;
    for (int row = 1; row <= 9; ++row)
        if (mirrorRowApplies(row, sym))
            out[n++] = mirrorRow(row, x, y, W, H);
    return n;
}

int imageCount(const bool sym[4], bool multiOn, int sectorCount)
{
    int count = 1;
    if (sym[1])
        count = 2;
    for (int row = 3; row <= 9; ++row)
        if (mirrorRowApplies(row, sym))
            ++count;
    if (multiOn)
        count = sectorCount;
    return count;
}

float AngleFromCenter(float cx, float cy, float x, float y)
{
    constexpr double pi = 3.14159265358979;
    const double dx = double(x) - double(cx);
    const double dy = double(y) - double(cy);
    if (dx != 0 && dy != 0) {
        const double a = std::atan(dy / dx);
        return float(dx > 0 ? a : a - pi);
    }
    if (dx == 0) {
        if (dy > 0)
            return float(pi / 2);
        if (dy < 0)
            return 4.712389f;
        return 0.0f;
    }
    if (dx < 0)
        return float(pi);
    return 0.0f;
}

int sectorLoopCount(int n)
{
    float offset = 0;
    return sectorLoop(n, offset, [](float) {});
}

} // namespace Replication
