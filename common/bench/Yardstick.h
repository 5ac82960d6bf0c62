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

// One fillRect of the whole 1920 x 1080 frame (median of 101).
inline double fillSeconds()
{
    QImage img(1920, 1080, QImage::Format_RGB32);
    std::vector<double> times;
    for (int i = 0; i < 101; ++i) {
        const auto start = std::chrono::steady_clock::now();
        QPainter p(&img);
        p.fillRect(QRect(0, 0, 1920, 1080), QColor(i & 1 ? 0xFFFFCC : 0xCCFFFF));
        p.end();
        benchmark::DoNotOptimize(img.constBits());
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::nth_element(times.begin(), times.begin() + 50, times.end());
    return times[50];
}

// Times the body of each iteration and reports it against the fill.
class Yardstick
{
public:
    explicit Yardstick(benchmark::State& state) : m_state(state), m_fill(fillSeconds()) {}
    ~Yardstick()
    {
        const double each = m_iterations ? m_total / m_iterations : 0;
        m_state.counters["fill_ms"] = m_fill * 1e3;
        m_state.counters["x_fill"] = m_fill > 0 ? each / m_fill : 0;
    }
    template <typename F> void time(F&& body)
    {
        const auto start = std::chrono::steady_clock::now();
        body();
        m_total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++m_iterations;
    }

private:
    benchmark::State& m_state;
    double m_fill;
    double m_total = 0;
    long m_iterations = 0;
};

