// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <cstdint>

// Colours of the drawing program: 24-bit values packed as 0x00BBGGRR (red in
// the low byte), the form the settings store them in.
using BgrColor = std::uint32_t;

namespace Bgr {
constexpr BgrColor Red = 255;
constexpr BgrColor Blue = 0xFF0000;
constexpr BgrColor White = 0xFFFFFF;
constexpr BgrColor Black = 0;

constexpr int red(BgrColor c) { return int(c & 0xFF); }
constexpr int green(BgrColor c) { return int((c >> 8) & 0xFF); }
constexpr int blue(BgrColor c) { return int((c >> 16) & 0xFF); }
constexpr BgrColor make(int r, int g, int b)
{
    return BgrColor(r & 0xFF) | (BgrColor(g & 0xFF) << 8) | (BgrColor(b & 0xFF) << 16);
}
// As a pixel of a QImage in Format_RGB32 / ARGB32.
constexpr std::uint32_t toRgb32(BgrColor c)
{
    return 0xFF000000u | (std::uint32_t(red(c)) << 16) | (std::uint32_t(green(c)) << 8) | std::uint32_t(blue(c));
}
constexpr BgrColor fromRgb32(std::uint32_t p)
{
    return make(int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF));
}
inline QColor toQColor(BgrColor c) { return QColor(red(c), green(c), blue(c)); }
inline BgrColor fromQColor(const QColor& c) { return make(c.red(), c.green(), c.blue()); }
} // namespace Bgr
