// SPDX-License-Identifier: GPL-3.0-or-later
#include "RandomSource.h"

#include <chrono>
#include <cstdlib>

namespace {
bool envSeed(std::uint64_t* out)
{
    const char* s = std::getenv("LURENA_SEED");
    // An unset or empty LURENA_SEED falls back to the clock; strtoull reads only leading decimal
    // digits, and text with none seeds with 0.
    if (!s || !*s)
        return false;
    *out = std::strtoull(s, nullptr, 10);
    return true;
}
std::uint64_t clockSeed()
{
    return static_cast<std::uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
}
} // namespace

RandomSource& RandomSource::instance()
{
    static RandomSource source;
    return source;
}

RandomSource::RandomSource()
{
    Randomize();
}

RandomSource::RandomSource(std::uint64_t s)
{
    seed(s);
}

double RandomSource::Rnd()
{
    // Scripted values are handed out first, in order, and the engine is not advanced while they
    // last.
    if (!m_script.isEmpty())
        return m_script.takeFirst();
    // 24 random bits, as a single-precision generator gives: always below 1.
    return static_cast<double>(m_engine() >> 40) / static_cast<double>(1u << 24);
}

int RandomSource::draw(int k)
{
    // The product is truncated toward zero: Rnd() = 0.9999 with k = 6 gives 5, so a positive k
    // yields 0 to k-1.
    return static_cast<int>(Rnd() * k);
}

void RandomSource::Randomize()
{
    std::uint64_t s;
    if (!envSeed(&s))
        s = clockSeed();
    seed(s);
}

void RandomSource::seed(std::uint64_t s)
{
    m_engine.seed(s);
}

void RandomSource::script(const QList<double>& values)
{
    m_script = values;
}
