// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConfinedRun.h"

#include <QtEndian>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr qsizetype Prefix = 8; // the length of what follows

// The program's address space now, from /proc (0 when it cannot be read).
rlim_t addressSpace()
{
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    unsigned long pages = 0;
    const int got = std::fscanf(f, "%lu", &pages);
    std::fclose(f);
    return got == 1 ? rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) : 0;
}

bool writeAll(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(std::min<qint64>(size, 1 << 20)));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= n;
    }
    return true;
}

void (*childStart)() = nullptr;

[[noreturn]] void childMain(int out, const std::function<QByteArray()>& work,
                            const ConfinedRun::Limits& limits, rlim_t ceiling)
{
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS, SIGPIPE})
        ::signal(sig, SIG_DFL);
    if (childStart) childStart();
    const int quiet = ::open("/dev/null", O_RDWR);
    if (quiet >= 0) {
        ::dup2(quiet, STDIN_FILENO);
        ::dup2(quiet, STDOUT_FILENO);
        ::dup2(quiet, STDERR_FILENO);
    }
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    const rlimit cpu{rlim_t(limits.seconds), rlim_t(limits.seconds) + 1};
    ::setrlimit(RLIMIT_CPU, &cpu);
    if (ceiling > 0) {
        const rlimit memory{ceiling, ceiling};
        ::setrlimit(RLIMIT_AS, &memory);
    }
    int code = 1;
    try {
        // The length first: a child that leaves early (an exit() deep in a
        // library) cannot pass for one that finished.
        const QByteArray result = work();
        char length[Prefix];
        qToLittleEndian<qint64>(result.size(), length);
        if (writeAll(out, length, Prefix) && writeAll(out, result.constData(), result.size())) code = 0;
    } catch (...) {
        code = 2;
    }
    // No exit handlers: they belong to the program, not to this copy of it.
    ::_exit(code);
}

} // namespace

void ConfinedRun::setChildStart(void (*start)())
{
    childStart = start;
}

std::optional<QByteArray> ConfinedRun::run(const std::function<QByteArray()>& work, const Limits& limits)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
    const rlim_t base = addressSpace();
    const rlim_t ceiling = base > 0 ? base + rlim_t(limits.memoryBytes) : 0;

    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return std::nullopt;
    }
    if (pid == 0) {
        ::close(fds[0]);
        childMain(fds[1], work, limits, ceiling);
    }
    ::close(fds[1]);

    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::seconds(limits.seconds);
    QByteArray output;
    bool failed = false;
    char buffer[1 << 16];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            failed = true; // too slow
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, int(std::min<qint64>(left.count(), 1000)));
        if (ready < 0 && errno != EINTR) {
            failed = true;
            break;
        }
        if (ready <= 0) continue;
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            failed = true;
            break;
        }
        if (n == 0) break; // the child closed its end: done or dead
        if (output.size() + n > Prefix + limits.maxOutput) {
            failed = true; // too much
            break;
        }
        output.append(buffer, n);
    }
    ::close(fds[0]);

    // The child has closed its end; it must also end in time.
    int status = 0;
    pid_t waited = 0;
    while (!failed) {
        waited = ::waitpid(pid, &status, WNOHANG);
        if (waited == pid || (waited < 0 && errno != EINTR)) break;
        if (Clock::now() >= deadline)
            failed = true;
        else
            ::usleep(2000);
    }
    if (failed) {
        ::kill(pid, SIGKILL);
        do {
            waited = ::waitpid(pid, &status, 0);
        } while (waited < 0 && errno == EINTR);
        return std::nullopt;
    }
    if (waited != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || output.size() < Prefix ||
        qFromLittleEndian<qint64>(output.constData()) != output.size() - Prefix)
        return std::nullopt;
    output.remove(0, Prefix);
    return output;
}
