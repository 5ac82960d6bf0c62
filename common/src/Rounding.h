// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cmath>
#include <cstdint>

// Rounding to the nearest whole number with halves to even (banker's
// rounding), as the programs have always rounded.  qRound() rounds halves away
// from zero: never use it where a stored or shown value depends on it.
inline double roundHalfEven(double v)
{
    return std::nearbyint(v); // default FE_TONEAREST: ties to even
}

inline std::int64_t roundHalfEvenInt(double v)
{
    return static_cast<std::int64_t>(roundHalfEven(v));
}
