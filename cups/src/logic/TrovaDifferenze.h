// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Brolla.h"

#include <array>

class RandomSource;

namespace Brolle {

// The two cups of "Trova le differenze": a model (cup 0) and a copy (cup 1)
// that differs from it in as many distinct attributes as the level.  Each
// right choice mends one difference.  Invariant while an exercise runs:
// the open differences plus DifferenzeTrovate equal the level it was drawn
// for.
class TrovaDifferenze
{
public:
    explicit TrovaDifferenze(RandomSource& rnd) : m_rnd(rnd) {}

    std::array<Brolla, 2> Attributi;
    std::array<int, NumeroAttributi + 1> Differenze{}; // 1..7: 1 where cup 1 still differs
    int DifferenzeTrovate = 0;
    int Livello = 1; // the level the exercise was drawn for

    // A new exercise: cup 0 at random, cup 1 a copy changed in `livello`
    // distinct attributes (each to another value of its range).
    void Estrai(int livello);

    // The child chose the drawing of attribute a (1..7).  Right when cup 1
    // still differs there: cup 1 takes the model's value, the difference is
    // closed and counted.  Otherwise nothing changes.
    bool Scegli(int attributo);
    // Every difference found.
    bool Completo() const { return DifferenzeTrovate >= Livello; }
    int DifferenzeAperte() const;

private:
    RandomSource& m_rnd;
};

} // namespace Brolle
