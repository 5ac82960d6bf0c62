// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Movie files that froze, crashed or exhausted the program, for the reader's
// tests and its benchmark.

#include <QByteArray>
#include <QString>

namespace DamagedMovies {

inline QByteArray svg(const QByteArray& body)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\">" + body + "</svg>";
}

inline QByteArray nested(const QByteArray& open, const QByteArray& close, int levels, const QByteArray& inner)
{
    return open.repeated(levels) + inner + close.repeated(levels);
}

// Each level holds two copies of the level below: the copies double at each level.
inline QByteArray doublingUses(int levels)
{
    QByteArray body = "<defs><rect id=\"u0\" width=\"1\" height=\"1\"/>";
    for (int i = 1; i <= levels; ++i)
        body += QStringLiteral("<g id=\"u%1\"><use href=\"#u%2\"/><use href=\"#u%2\" x=\"1\"/></g>")
                    .arg(i)
                    .arg(i - 1)
                    .toLatin1();
    body += "</defs>";
    body += QStringLiteral("<use data-clip=\"tutto\" href=\"#u%1\"/>").arg(levels).toLatin1();
    return svg(body);
}

} // namespace DamagedMovies
