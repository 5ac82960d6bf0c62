// SPDX-License-Identifier: GPL-3.0-or-later
#include "HlsColor.h"

#include <algorithm>

namespace {
constexpr int HlsMax = 240;
constexpr int RgbMax = 255;

// Wraps `hue` back into 0..240 once, then maps it piecewise. Over the first sixth (0..40) it rises
// from `n1` to `n2`, then holds `n2` until 120, falls back to `n1` by 160, and stays at `n1`.
// Adding 20 before dividing by 40 rounds the ramps.
int hueToRgb(int n1, int n2, int hue)
{
    if (hue < 0)
        hue += HlsMax;
    if (hue > HlsMax)
        hue -= HlsMax;
    if (hue < HlsMax / 6)
        return n1 + (((n2 - n1) * hue + HlsMax / 12) / (HlsMax / 6));
    if (hue < HlsMax / 2)
        return n2;
    if (hue < (HlsMax * 2) / 3)
        return n1 + (((n2 - n1) * (((HlsMax * 2) / 3) - hue) + HlsMax / 12) / (HlsMax / 6));
    return n1;
}
} // namespace

BgrColor ColorHLSToRGB(int hue, int luminance, int saturation)
{
    const int H = std::clamp(hue, 0, HlsMax);
    const int L = std::clamp(luminance, 0, HlsMax);
    const int S = std::clamp(saturation, 0, HlsMax);
    // No saturation gives grey: L = 120 gives 120 * 255 / 240 = 127 in every channel.
    if (S == 0) {
        const int v = (L * RgbMax) / HlsMax;
        return Bgr::make(v, v, v);
    }
    // `magic2` is the highest channel level and `magic1` the lowest, symmetric around L. For
    // example, L = 120 and S = 240 give `magic2` = 240 and `magic1` = 0, a fully saturated colour.
    const int magic2 = L <= HlsMax / 2 ? (L * (HlsMax + S) + HlsMax / 2) / HlsMax
                                       : L + S - ((L * S) + HlsMax / 2) / HlsMax;
    const int magic1 = 2 * L - magic2;
    auto channel = [&](int h) {
        return std::clamp((hueToRgb(magic1, magic2, h) * RgbMax + HlsMax / 2) / HlsMax, 0, 255);
    };
    // The three channels read the same curve at the hue shifted by +80, 0 and −80, a third of the
    // circle each way.
    return Bgr::make(channel(H + HlsMax / 3), channel(H), channel(H - HlsMax / 3));
}
