// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The colour of a colour code, as the boards send it to the movie.
namespace ZembriniColours {
// TEMPORARY: to be read from the program's run state.
inline QString colore(int code)
{
    static const char* const table[4] = {"", "0000FF", "FF0000", "FFFF00"};
    return (code >= 0 && code <= 3) ? QLatin1String(table[code]) : QString();
}
} // namespace ZembriniColours
