// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the benchmarks of the sound output at rest share: the event loop run
// as the program runs it at rest, and the processor time of this process and
// of another (the sound server).

#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <chrono>
#include <ctime>
#include <unistd.h>

// Runs the event loop for ms milliseconds, as the program does at rest.
inline void rest(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until done() or ms milliseconds.
template<typename F>
bool restUntil(F done, int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done() && std::chrono::steady_clock::now() < end) {
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return done();
}

// Processor time of this process (all its threads), in ms.
inline double processMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Processor time of another process, in ms (0 when it cannot be read).
inline double otherProcessMs(qint64 pid)
{
    if (pid <= 0)
        return 0;
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray stat = f.readAll();
    // The fields after the command's closing parenthesis: state is field 3,
    // user time 14, system time 15.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return 0;
    return (fields.at(11).toDouble() + fields.at(12).toDouble()) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

// The processor time this process and another (the sound server; 0 for
// none) use over a rest of ms milliseconds.
struct RestCost
{
    double programMs = 0;
    double serverMs = 0;
};

inline RestCost restCost(int ms, qint64 serverPid)
{
    const double p0 = processMs(), s0 = otherProcessMs(serverPid);
    rest(ms);
    return {processMs() - p0, otherProcessMs(serverPid) - s0};
}

// The counters of a rest before the first sound and one after it, per 30 s.
template<typename State>
void reportRests(State& state, const RestCost& before, const RestCost& after, int restMs)
{
    const double per30s = 30000.0 / restMs;
    state.counters["program_before_ms30s"] = before.programMs * per30s;
    state.counters["program_after_ms30s"] = after.programMs * per30s;
    state.counters["server_before_ms30s"] = before.serverMs * per30s;
    state.counters["server_after_ms30s"] = after.serverMs * per30s;
}
