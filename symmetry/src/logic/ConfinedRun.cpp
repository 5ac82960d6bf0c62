// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConfinedRun.h"

#include <QFile>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

const char LimitsOption[] = "--confined=";
constexpr qsizetype ReadChunk = qsizetype(1) << 20;

// A descriptor closed when the holder goes.
struct Fd
{
    int fd = -1;
    Fd() = default;
    explicit Fd(int f) : fd(f) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }
    void reset()
    {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
};

// Milliseconds left until the deadline (0 when past it).
int millisecondsUntil(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : int(std::min<qint64>(left, 1000));
}

// The process's address space now, from /proc (0 when it cannot be read).
rlim_t addressSpace()
{
    FILE* f = std::fopen("/proc/self/statm", "re");
    if (!f) return 0;
    unsigned long pages = 0;
    const int got = std::fscanf(f, "%lu", &pages);
    std::fclose(f);
    return got == 1 ? rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) : 0;
}

ConfinedRun::End endOf(int status, const rusage& usage, const ConfinedRun::Limits& limits, int* exitCode)
{
    if (WIFEXITED(status)) {
        *exitCode = WEXITSTATUS(status);
        return ConfinedRun::End::Exited;
    }
    if (!WIFSIGNALED(status)) return ConfinedRun::End::Crashed;
    const int sig = WTERMSIG(status);
    if (sig == SIGXCPU) return ConfinedRun::End::OutOfTime;
    // Past the hard limit the kernel kills it outright.
    const double used = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
                        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    if (sig == SIGKILL && used >= double(limits.cpuSeconds)) return ConfinedRun::End::OutOfTime;
    return ConfinedRun::End::Crashed;
}

} // namespace

ConfinedRun::Cancel::Cancel()
    : m_fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

ConfinedRun::Cancel::~Cancel()
{
    if (m_fd >= 0) ::close(m_fd);
}

void ConfinedRun::Cancel::cancel()
{
    m_cancelled.store(true);
    if (m_fd >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(m_fd, &one, sizeof one);
    }
}

ConfinedRun::Outcome ConfinedRun::run(const QString& program, const QStringList& arguments,
                                      const QByteArray& input, const Limits& limits, const Cancel* cancel)
{
    Outcome outcome;
    if (cancel && cancel->cancelled()) {
        outcome.end = End::Cancelled;
        return outcome;
    }

    // The helper's standard input is a socket, so that writing to a helper
    // that stopped reading fails with an error instead of a SIGPIPE.
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return outcome;
    Fd childIn(pair[0]), toChild(pair[1]);
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return outcome;
    Fd fromChild(pipeFds[0]), childOut(pipeFds[1]);
    ::fcntl(fromChild.fd, F_SETPIPE_SZ, 1 << 20); // fewer wake-ups for a large picture; best effort
    Fd quiet(::open("/dev/null", O_RDWR | O_CLOEXEC));
    if (quiet.fd < 0) return outcome;

    const QByteArray path = QFile::encodeName(program);
    std::vector<QByteArray> args;
    args.push_back(path);
    args.push_back(QByteArray(LimitsOption) + QByteArray::number(limits.cpuSeconds) + ','
                   + QByteArray::number(limits.memoryBytes));
    for (const QString& a : arguments)
        args.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, childIn.fd, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, childOut.fd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, quiet.fd, STDERR_FILENO);
    // Nothing else of the program's: no file it holds open stays open.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, path.constData(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    childIn.reset();
    childOut.reset();
    quiet.reset();
    if (spawned != 0) return outcome;

    const auto deadline = Clock::now() + std::chrono::seconds(limits.wallSeconds);
    std::optional<End> stopped; // why the runner ended the helper
    qsizetype sent = 0;
    if (input.isEmpty()) toChild.reset();
    QByteArray& output = outcome.output;

    for (;;) {
        pollfd fds[3];
        nfds_t n = 0;
        fds[n++] = pollfd{fromChild.fd, POLLIN, 0};
        const nfds_t writeAt = toChild.fd >= 0 ? n : nfds_t(-1);
        if (toChild.fd >= 0) fds[n++] = pollfd{toChild.fd, POLLOUT, 0};
        if (cancel && cancel->fd() >= 0) fds[n++] = pollfd{cancel->fd(), POLLIN, 0};
        const int ready = ::poll(fds, n, millisecondsUntil(deadline));
        if (cancel && cancel->cancelled()) {
            stopped = End::Cancelled;
            break;
        }
        if (ready < 0 && errno != EINTR) {
            stopped = End::Crashed;
            break;
        }
        if (Clock::now() >= deadline) {
            stopped = End::OutOfTime;
            break;
        }
        if (ready <= 0) continue;
        if (writeAt != nfds_t(-1) && fds[writeAt].revents != 0) {
            const ssize_t w = ::send(toChild.fd, input.constData() + sent,
                                     size_t(std::min<qsizetype>(input.size() - sent, ReadChunk)),
                                     MSG_NOSIGNAL | MSG_DONTWAIT);
            if (w > 0) sent += w;
            // A helper that stops reading gets no more; what it printed counts.
            if ((w < 0 && errno != EAGAIN && errno != EINTR) || sent == input.size()) toChild.reset();
        }
        if (fds[0].revents != 0) {
            const qsizetype have = output.size();
            output.resize(have + ReadChunk);
            const ssize_t r = ::read(fromChild.fd, output.data() + have, size_t(ReadChunk));
            output.resize(have + std::max<ssize_t>(r, 0));
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) break; // the helper closed its end: done or dead
            if (output.size() > limits.maxOutput) {
                stopped = End::TooMuchOutput;
                break;
            }
        }
    }
    fromChild.reset();
    toChild.reset();

    // The helper has closed its output; it must also end in time.
    int status = 0;
    rusage usage{};
    while (!stopped) {
        const pid_t waited = ::wait4(pid, &status, WNOHANG, &usage);
        if (waited == pid) break;
        if (waited < 0 && errno != EINTR) {
            stopped = End::Crashed;
            break;
        }
        if (cancel && cancel->cancelled())
            stopped = End::Cancelled;
        else if (Clock::now() >= deadline)
            stopped = End::OutOfTime;
        else if (cancel && cancel->fd() >= 0) {
            pollfd p{cancel->fd(), POLLIN, 0};
            ::poll(&p, 1, 5);
        } else {
            ::usleep(5000);
        }
    }
    if (stopped) {
        ::kill(pid, SIGKILL);
        while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
        }
        outcome.end = *stopped;
        output.clear();
        return outcome;
    }
    outcome.end = endOf(status, usage, limits, &outcome.exitCode);
    if (outcome.end != End::Exited) output.clear();
    output.squeeze();
    return outcome;
}

std::optional<ConfinedRun::Limits> ConfinedRun::startChild(int argc, char** argv)
{
    if (argc < 2 || qstrncmp(argv[1], LimitsOption, qstrlen(LimitsOption)) != 0) return std::nullopt;
    const QList<QByteArray> values = QByteArray(argv[1] + qstrlen(LimitsOption)).split(',');
    if (values.size() != 2) return std::nullopt;
    bool cpuOk = false, memoryOk = false;
    Limits limits;
    limits.cpuSeconds = values[0].toInt(&cpuOk);
    limits.memoryBytes = values[1].toLongLong(&memoryOk);
    if (!cpuOk || !memoryOk || limits.cpuSeconds <= 0 || limits.memoryBytes <= 0) return std::nullopt;
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    // At the soft limit SIGXCPU, one second later SIGKILL.
    const rlimit cpu{rlim_t(limits.cpuSeconds), rlim_t(limits.cpuSeconds) + 1};
    ::setrlimit(RLIMIT_CPU, &cpu);
    return limits;
}

void ConfinedRun::limitMemory(qint64 bytes)
{
    const rlim_t base = addressSpace();
    if (base == 0) return;
    const rlimit memory{base + rlim_t(bytes), base + rlim_t(bytes)};
    ::setrlimit(RLIMIT_AS, &memory);
}

QStringList ConfinedRun::childArguments(int argc, char** argv)
{
    QStringList args;
    for (int i = 2; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    return args;
}
