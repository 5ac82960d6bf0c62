// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QString>
#include <utility>

// Small helpers of the drawing program.
namespace vars {
// The text after the last "." (the whole name when there is none).
QString GetFileExt(const QString& name);
// Cuts the text before its first NUL character, in place and as result.
QString StripNull(QString& text);
// left <= x <= right and top <= y <= bottom.
inline bool PointInRect(const QRect& r, int x, int y)
{
    return r.left() <= x && x <= r.right() && r.top() <= y && y <= r.bottom();
}
template <class T>
inline void SwapValues(T& a, T& b)
{
    std::swap(a, b);
}
} // namespace vars
