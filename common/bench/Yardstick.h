// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The yardstick of the scene benchmarks: the time of one QPainter fillRect of
// a whole 1920 x 1080 frame, measured in the same run as the benchmark, so
// that a number can be read as "so many screen fills" on any machine.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

// One fillRect of the whole 1920 x 1080 frame, timed.
inline double oneFill(QImage& img, int i)
{
    const auto start = std::chrono::steady_clock::now();
    QPainter p(&img);
    p.fillRect(QRect(0, 0, 1920, 1080), QColor(i & 1 ? 0xFFFFCC : 0xCCFFFF));
    p.end();
    benchmark::DoNotOptimize(img.constBits());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

inline double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// Times the body of each iteration and reports it against the fill.  The
// machine's speed drifts (other work, other guests of a virtual machine):
// the fill is timed again all through the run, every so many iterations, so
// that both numbers come from the same stretch of time.  Fills are timed in
// a row, as the body is, so both find their pixels in the caches; the body
// run after them is not counted (the fills have pushed its pixels out).
class Yardstick
{
public:
    explicit Yardstick(benchmark::State& state) : m_state(state), m_fillImage(1920, 1080, QImage::Format_RGB32)
    {
        for (int i = 0; i < 21; ++i)
            m_fills.push_back(oneFill(m_fillImage, i));
    }
    ~Yardstick()
    {
        const double each = m_iterations ? m_total / m_iterations : 0;
        const double fill = median(m_fills);
        m_state.counters["fill_ms"] = fill * 1e3;
        m_state.counters["x_fill"] = fill > 0 ? each / fill : 0;
    }
    template <typename F> void time(F&& body)
    {
        if (++m_calls % kFillEvery == 0) {
            // A few fills in a row, as at the start: the first only brings
            // the frame back into the caches.
            for (int i = 0; i < 5; ++i) {
                const double t = oneFill(m_fillImage, i);
                if (i > 0)
                    m_fills.push_back(t);
            }
            body();
        }
        const auto start = std::chrono::steady_clock::now();
        body();
        m_total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++m_iterations;
    }

private:
    static constexpr long kFillEvery = 32;
    benchmark::State& m_state;
    QImage m_fillImage;
    std::vector<double> m_fills;
    double m_total = 0;
    long m_iterations = 0;
    long m_calls = 0;
};
