// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <cstdint>
#include <random>

// The program's one random generator.  Seeded from the clock, or from the
// environment variable LURENA_SEED for reproducible runs.  Tests can script the
// values it gives.
class RandomSource
{
public:
    // The program's generator.
    static RandomSource& instance();

    RandomSource();
    explicit RandomSource(std::uint64_t seed);

    // A value in [0, 1), like the classic Rnd.  Scripted values come first.
    double Rnd();
    // The integer part of (Rnd() * k).
    int draw(int k);
    // The integer part of (Rnd() * k) + 1.
    int draw1(int k) { return draw(k) + 1; }

    // Seeds again from the clock (nanoseconds), unless LURENA_SEED is set.
    void Randomize();
    void seed(std::uint64_t s);

    // Values to give before the generator's own (tests).
    void script(const QList<double>& values);
    int scriptLeft() const { return m_script.size(); }

private:
    std::mt19937_64 m_engine;
    QList<double> m_script;
};
