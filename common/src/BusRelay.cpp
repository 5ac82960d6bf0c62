// SPDX-License-Identifier: GPL-3.0-or-later
#include "BusRelay.h"

#include "BusAddress.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <list>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace BusRelay {
namespace {

std::int64_t nowMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return std::int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

void closeFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// A socket address and its length.
struct Endpoint
{
    sockaddr_storage address{};
    socklen_t length = 0;
    int family = AF_UNIX;
};

// The socket address of a unix entry; false when the name does not fit.
bool unixEndpoint(const BusAddress& a, Endpoint* e)
{
    sockaddr_un u{};
    u.sun_family = AF_UNIX;
    const bool abstract = a.kind == BusAddress::Kind::UnixAbstract;
    const std::size_t offset = abstract ? 1 : 0;
    if (a.path.size() + offset + (abstract ? 0 : 1) > sizeof u.sun_path)
        return false;
    std::memcpy(u.sun_path + offset, a.path.data(), a.path.size());
    e->length = socklen_t(offsetof(sockaddr_un, sun_path) + offset + a.path.size() + (abstract ? 0 : 1));
    std::memcpy(&e->address, &u, sizeof u);
    e->family = AF_UNIX;
    return true;
}

// Starts connecting to e without waiting: the socket, and whether it is
// connected already (a unix socket is at once, or not at all).  -1 when it
// failed: nothing listens there, or its queue of connections is full (a
// listener that has long stopped taking them; libdbus would wait there
// for ever).
int startConnect(const Endpoint& e, bool* connected)
{
    const int fd = ::socket(e.family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&e.address), e.length) == 0) {
        *connected = true;
        return fd;
    }
    if (errno == EINPROGRESS && e.family != AF_UNIX) {
        *connected = false;
        return fd;
    }
    ::close(fd);
    return -1;
}

// The name of a tcp entry resolved, on a thread of its own when it is not
// numeric (the resolver may wait on the network).
struct Resolution
{
    std::mutex mutex;
    bool done = false;
    std::vector<Endpoint> endpoints;
};

std::vector<Endpoint> resolve(const std::string& host, const std::string& port, const std::string& family,
                              bool numericOnly)
{
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_family = family == "ipv4" ? AF_INET : family == "ipv6" ? AF_INET6 : AF_UNSPEC;
    hints.ai_flags = AI_ADDRCONFIG | (numericOnly ? AI_NUMERICHOST | AI_NUMERICSERV : 0);
    addrinfo* found = nullptr;
    std::vector<Endpoint> endpoints;
    if (::getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0)
        return endpoints;
    for (const addrinfo* a = found; a; a = a->ai_next) {
        if (a->ai_addrlen > sizeof(sockaddr_storage))
            continue;
        Endpoint e;
        std::memcpy(&e.address, a->ai_addr, a->ai_addrlen);
        e.length = a->ai_addrlen;
        e.family = a->ai_family;
        endpoints.push_back(e);
    }
    ::freeaddrinfo(found);
    return endpoints;
}

bool numericHost(const std::string& host)
{
    addrinfo hints{};
    hints.ai_flags = AI_NUMERICHOST;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0)
        return false;
    ::freeaddrinfo(found);
    return true;
}

// The sixteen bytes of a nonce file, sent first on a nonce-tcp connection.
std::string nonce(const std::string& file)
{
    std::string bytes;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return bytes;
    char b[16];
    std::size_t got = 0;
    while (got < sizeof b) {
        const ssize_t n = ::read(fd, b + got, sizeof b - got);
        if (n <= 0)
            break;
        got += std::size_t(n);
    }
    ::close(fd);
    if (got == sizeof b)
        bytes.assign(b, sizeof b);
    return bytes;
}

// How often the window's thread is asked whether it turns, while calls wait.
constexpr std::int64_t windowAskedEveryMs = 100;

// The window's thread, as the relay asks it: its event loop runs a marker,
// which says when it was posted, and wakes the relay.
struct WindowWatch
{
    std::mutex mutex; // held while posting, so that the loop is not taken back meanwhile
    Post post;
    std::atomic<std::int64_t> turned{-1}; // when the last marker run was posted
    std::atomic<int> wakeFd{-1};
};

WindowWatch& windowWatch()
{
    static WindowWatch* w = new WindowWatch; // used by the relay's thread to the end
    return *w;
}

// A link as it is being set up and carried.
struct Link
{
    int id = 0;
    std::string upstream;
    int listener = -1;
    std::int64_t listenUntil = 0;
    int program = -1;
    int bus = -1;
    bool busConnecting = false;
    std::string busText;            // the entry reached
    std::string guid;               // the id that entry's bus must give
    std::vector<BusAddress> rest;   // entries still to try (tcp first)
    std::shared_ptr<Resolution> resolving;
    std::vector<Endpoint> endpoints; // of the entry being tried
    std::string preface;             // the nonce, before anything else to the bus
    std::unique_ptr<BusRelayLink> link;
    std::int64_t pendingSince = 0;   // for links not yet accepted: when opened
    int handshakeMs = 0;             // what the bus has for each answer of the handshake
    bool reachedInTime = true;       // false: the bus was not reached in that time
};

// A bus that said nothing in a link's handshake, kept open a while: any byte
// from it, or its end, says that it answers again.
struct SilentBus
{
    std::string upstream;
    int fd = -1;
    std::int64_t until = 0;
};

class Relay
{
public:
    Relay()
    {
        if (::pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0)
            m_wake[0] = m_wake[1] = -1;
        if (const char* log = std::getenv("LURENA_BUS_LOG"); log && *log)
            m_log = std::fopen(log, "ae");
        windowWatch().wakeFd = m_wake[1];
        m_start = nowMs();
        std::thread([this] { run(); }).detach();
    }

    Opened open(const std::string& upstream);

    void wake()
    {
        const char c = 'w';
        [[maybe_unused]] const ssize_t n = ::write(m_wake[1], &c, 1);
    }

private:
    void run();
    void record(int id, const std::string& text);
    bool tryNext(Link& l, std::int64_t now);
    void serviceBus(Link& l, short revents, std::int64_t now);
    void readFrom(Link& l, bool fromBus, std::int64_t now);
    void writeTo(Link& l);
    void acceptProgram(Link& l, std::int64_t now);
    // What is known of the window's thread now; asks it when it is time
    // (next: when it is next to be asked).
    BusRelayLink::WindowState window(std::int64_t now, std::int64_t* next);

    int m_wake[2] = {-1, -1};
    std::FILE* m_log = nullptr;
    std::mutex m_logMutex;
    std::int64_t m_start = 0;
    std::atomic<int> m_ids{0};
    std::int64_t m_markerAt = -1;   // when the marker that the window has not run yet was posted
    std::int64_t m_lastMarker = -1; // when the last marker was posted

    // The buses (by address) that said nothing in the handshake of the last
    // link to them, and have not answered since: a link to one gets
    // silentAnswerMs for each answer (a bus that hangs costs the window its
    // whole time once).
    std::set<std::string> m_hungBuses;
    std::vector<SilentBus> m_silentBuses;
    void busHung(Link& l, std::int64_t now);
    void busAnswers(const std::string& upstream, int id, const char* how);

    std::mutex m_mutex;
    std::vector<std::unique_ptr<Link>> m_new; // handed over by open()
    std::list<std::unique_ptr<Link>> m_links; // the relay thread's own
};

void Relay::record(int id, const std::string& text)
{
    if (!m_log)
        return;
    std::lock_guard<std::mutex> lock(m_logMutex);
    std::fprintf(m_log, "%lld link %d: %s\n", static_cast<long long>(nowMs() - m_start), id, text.c_str());
    std::fflush(m_log);
}

Opened Relay::open(const std::string& upstream)
{
    Opened opened;
    auto l = std::make_unique<Link>();
    l->id = ++m_ids;
    l->upstream = upstream;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::vector<BusAddress> entries = BusAddress::parseList(upstream, runtime ? runtime : "");
    // The unix entries before the first tcp one, tried here: they connect or
    // fail at once.
    std::size_t i = 0;
    for (; i < entries.size() && l->bus < 0; ++i) {
        const BusAddress& a = entries[i];
        if (a.kind == BusAddress::Kind::Tcp || a.kind == BusAddress::Kind::NonceTcp)
            break;
        Endpoint e;
        if ((a.kind != BusAddress::Kind::UnixPath && a.kind != BusAddress::Kind::UnixAbstract)
            || !unixEndpoint(a, &e))
            continue;
        bool connected = false;
        l->bus = startConnect(e, &connected);
        if (l->bus >= 0) {
            l->busText = a.text;
            l->guid = a.guid;
        }
    }
    if (l->bus < 0)
        for (; i < entries.size(); ++i)
            if (entries[i].kind != BusAddress::Kind::Unknown)
                l->rest.push_back(entries[i]);
    if (l->bus < 0 && l->rest.empty()) {
        opened.errorName = "org.freedesktop.DBus.Error.NoServer";
        opened.errorText = "No bus takes a connection at " + upstream;
        record(l->id, "nothing reached at " + upstream);
        return opened;
    }

    // The socket libdbus connects to: an abstract name of this process's own.
    l->listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    std::uint64_t random = 0;
    if (::getrandom(&random, sizeof random, GRND_NONBLOCK) != sizeof random)
        random = std::uint64_t(nowMs()) * 6364136223846793005ULL;
    char name[80];
    std::snprintf(name, sizeof name, "lurena-bus-%d-%d-%016llx", int(::getpid()), l->id,
                  static_cast<unsigned long long>(random));
    sockaddr_un u{};
    u.sun_family = AF_UNIX;
    std::memcpy(u.sun_path + 1, name, std::strlen(name));
    const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + std::strlen(name));
    if (l->listener < 0 || ::bind(l->listener, reinterpret_cast<sockaddr*>(&u), length) != 0
        || ::listen(l->listener, 4) != 0) {
        closeFd(l->listener);
        closeFd(l->bus);
        opened.errorName = "org.freedesktop.DBus.Error.Failed";
        opened.errorText = std::string("The program's bus relay could not listen: ") + std::strerror(errno);
        return opened;
    }
    opened.address = std::string("unix:abstract=") + BusAddress::escape(name);
    record(l->id, "to " + upstream + (l->bus >= 0 ? ", reached at " + l->busText : ", tcp to be reached"));
    l->pendingSince = nowMs();
    l->listenUntil = l->pendingSince + 30000;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_new.push_back(std::move(l));
    }
    wake();
    return opened;
}

// The next endpoint or entry of l tried, while the handshake has time; false
// when there is none left.
bool Relay::tryNext(Link& l, std::int64_t now)
{
    (void)now;
    closeFd(l.bus);
    l.busConnecting = false;
    while (true) {
        if (l.resolving) {
            std::lock_guard<std::mutex> lock(l.resolving->mutex);
            if (!l.resolving->done)
                return true; // still resolving: woken when done
            l.endpoints = l.resolving->endpoints;
        }
        l.resolving.reset();
        while (!l.endpoints.empty()) {
            const Endpoint e = l.endpoints.front();
            l.endpoints.erase(l.endpoints.begin());
            bool connected = false;
            l.bus = startConnect(e, &connected);
            if (l.bus >= 0) {
                l.busConnecting = !connected;
                return true;
            }
        }
        if (l.rest.empty())
            return false;
        const BusAddress a = l.rest.front();
        l.rest.erase(l.rest.begin());
        l.busText = a.text;
        l.guid = a.guid;
        l.preface.clear();
        if (a.kind == BusAddress::Kind::NonceTcp) {
            l.preface = nonce(a.nonceFile);
            if (l.preface.empty())
                continue;
        }
        if (a.kind == BusAddress::Kind::UnixPath || a.kind == BusAddress::Kind::UnixAbstract) {
            Endpoint e;
            if (unixEndpoint(a, &e))
                l.endpoints.push_back(e);
            continue;
        }
        if (numericHost(a.host)) {
            l.endpoints = resolve(a.host, a.port, a.family, true);
            continue;
        }
        auto r = std::make_shared<Resolution>();
        l.resolving = r;
        const int wakeFd = m_wake[1];
        std::thread([r, host = a.host, port = a.port, family = a.family, wakeFd] {
            std::vector<Endpoint> found = resolve(host, port, family, false);
            {
                std::lock_guard<std::mutex> lock(r->mutex);
                r->endpoints = std::move(found);
                r->done = true;
            }
            const char c = 'r';
            [[maybe_unused]] const ssize_t n = ::write(wakeFd, &c, 1);
        }).detach();
        return true;
    }
}

void Relay::acceptProgram(Link& l, std::int64_t now)
{
    while (l.listener >= 0) {
        const int fd = ::accept4(l.listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        ucred cred{};
        socklen_t len = sizeof cred;
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || cred.pid != ::getpid()) {
            ::close(fd); // not this process: the socket is ours alone
            continue;
        }
        l.program = fd;
        closeFd(l.listener);
        BusRelayLink::Limits bounds = limits();
        if (m_hungBuses.count(l.upstream)) {
            bounds.handshakeMs = bounds.silentAnswerMs;
            record(l.id, "the bus said nothing to the last link: " + std::to_string(bounds.handshakeMs)
                             + " ms for each answer");
        }
        l.handshakeMs = bounds.handshakeMs;
        l.link = std::make_unique<BusRelayLink>(now, bounds);
        l.link->expectGuid(l.guid);
    }
}

void Relay::readFrom(Link& l, bool fromBus, std::int64_t now)
{
    int& fd = fromBus ? l.bus : l.program;
    char buffer[65536];
    // A bounded amount at a time, so that one busy side does not starve the rest.
    for (int round = 0; round < 16 && fd >= 0; ++round) {
        if (fromBus && !l.link->takesFromBus())
            return;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0) {
            if (fromBus)
                l.link->fromBus(std::string_view(buffer, std::size_t(n)), now);
            else
                l.link->fromProgram(std::string_view(buffer, std::size_t(n)), now);
            if (l.link->ended())
                return;
            continue;
        }
        if (n < 0 && (errno == EINTR))
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        // The other side is gone: what is left for the one that remains is
        // given to it, as far as it takes it now.  The program gone, the
        // link ends; the bus gone, the relay answers for it (BusRelayLink).
        writeTo(l);
        if (fromBus) {
            l.link->busEnded("the bus closed the connection");
            closeFd(l.bus);
        } else {
            l.link->end("the program closed the connection");
        }
        return;
    }
}

void Relay::writeTo(Link& l)
{
    const auto sendSome = [](int fd, std::string_view bytes) -> std::size_t {
        std::size_t sent = 0;
        while (fd >= 0 && sent < bytes.size()) {
            const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_DONTWAIT | MSG_NOSIGNAL);
            if (n > 0) {
                sent += std::size_t(n);
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            break;
        }
        return sent;
    };
    if (l.program >= 0)
        l.link->sentToProgram(sendSome(l.program, l.link->toProgram()));
    if (l.bus >= 0 && !l.busConnecting) {
        if (!l.preface.empty()) {
            const std::size_t n = sendSome(l.bus, l.preface);
            l.preface.erase(0, n);
        }
        if (l.preface.empty())
            l.link->sentToBus(sendSome(l.bus, l.link->toBus()));
    }
}

void Relay::serviceBus(Link& l, short revents, std::int64_t now)
{
    if (l.busConnecting) {
        if (!(revents & (POLLOUT | POLLERR | POLLHUP)))
            return;
        int error = 0;
        socklen_t len = sizeof error;
        if (::getsockopt(l.bus, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0) {
            l.busConnecting = false;
            record(l.id, "reached at " + l.busText);
            return;
        }
        if (!tryNext(l, now))
            l.link->end("no bus takes a connection at " + l.upstream);
        return;
    }
    if (revents & (POLLIN | POLLHUP | POLLERR))
        readFrom(l, true, now);
}

BusRelayLink::WindowState Relay::window(std::int64_t now, std::int64_t* next)
{
    std::int64_t oldest = -1;
    for (const auto& l : m_links)
        if (l->link)
            if (const std::int64_t t = l->link->oldestAnswerableCall(); t >= 0 && (oldest < 0 || t < oldest))
                oldest = t;
    WindowWatch& watch = windowWatch();
    std::lock_guard<std::mutex> lock(watch.mutex);
    if (!watch.post) {
        m_markerAt = -1;
        return BusRelayLink::waitsOnEveryCall;
    }
    if (m_markerAt >= 0 && watch.turned.load() >= m_markerAt)
        m_markerAt = -1; // it ran: the window turns
    if (oldest < 0)
        return std::nullopt;
    if (m_markerAt < 0) {
        const std::int64_t due = std::max(oldest, m_lastMarker) + windowAskedEveryMs;
        if (now < due) {
            *next = *next < 0 ? due : std::min(*next, due);
            return std::nullopt;
        }
        m_markerAt = m_lastMarker = now;
        watch.post([at = now] {
            WindowWatch& w = windowWatch();
            w.turned.store(at);
            const char c = 't';
            if (const int fd = w.wakeFd.load(); fd >= 0)
                [[maybe_unused]] const ssize_t n = ::write(fd, &c, 1);
        });
    }
    return m_markerAt;
}

void Relay::busHung(Link& l, std::int64_t now)
{
    if (m_hungBuses.size() >= 64)
        m_hungBuses.clear();
    m_hungBuses.insert(l.upstream);
    if (l.bus < 0 || l.busConnecting)
        return;
    if (m_silentBuses.size() >= 16) {
        ::close(m_silentBuses.front().fd);
        m_silentBuses.erase(m_silentBuses.begin());
    }
    // Listened to for as long as libdbus would wait for an answer.
    m_silentBuses.push_back(SilentBus{l.upstream, l.bus, now + 25000});
    l.bus = -1;
}

void Relay::busAnswers(const std::string& upstream, int id, const char* how)
{
    if (m_hungBuses.erase(upstream))
        record(id, std::string("the bus at ") + upstream + " " + how);
}

void Relay::run()
{
    std::vector<pollfd> fds;
    std::vector<Link*> owners; // the link of each pollfd after the first
    std::vector<int> roles;    // 0 listener, 1 program, 2 bus
    while (true) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            for (auto& l : m_new)
                m_links.push_back(std::move(l));
            m_new.clear();
        }
        std::int64_t now = nowMs();
        std::int64_t next = -1;
        {
            const BusRelayLink::WindowState w = window(now, &next);
            for (auto& l : m_links)
                if (l->link)
                    l->link->windowWaits(w);
        }
        fds.clear();
        owners.clear();
        roles.clear();
        fds.push_back({m_wake[0], POLLIN, 0});
        const auto consider = [&next](std::int64_t t) {
            if (t >= 0 && (next < 0 || t < next))
                next = t;
        };
        for (auto& lp : m_links) {
            Link& l = *lp;
            if (l.listener >= 0) {
                fds.push_back({l.listener, POLLIN, 0});
                owners.push_back(&l);
                roles.push_back(0);
                consider(l.listenUntil);
            }
            if (l.program >= 0) {
                short events = POLLIN;
                if (!l.link->toProgram().empty())
                    events |= POLLOUT;
                fds.push_back({l.program, events, 0});
                owners.push_back(&l);
                roles.push_back(1);
                consider(l.link->nextDeadline());
            }
            // The bus is read once the program is there, and as far as the
            // program takes what it sends.
            if (l.bus >= 0 && l.link) {
                short events = 0;
                if (l.busConnecting)
                    events = POLLOUT;
                else {
                    if (l.link->takesFromBus())
                        events |= POLLIN;
                    if (!l.preface.empty() || !l.link->toBus().empty())
                        events |= POLLOUT;
                }
                if (events) {
                    fds.push_back({l.bus, events, 0});
                    owners.push_back(&l);
                    roles.push_back(2);
                }
            }
            if (l.link && !l.link->busGone() && (l.bus < 0 || l.busConnecting))
                consider(l.link->handshakeDeadline());
        }
        for (SilentBus& b : m_silentBuses) {
            fds.push_back({b.fd, POLLIN, 0});
            owners.push_back(nullptr);
            roles.push_back(3);
            consider(b.until);
        }
        const int timeout = next < 0 ? -1 : int(std::max<std::int64_t>(0, next - now));
        const int ready = ::poll(fds.data(), fds.size(), timeout);
        if (ready < 0 && errno != EINTR)
            continue;
        now = nowMs();
        if (fds[0].revents & POLLIN) {
            char drain[64];
            while (::read(m_wake[0], drain, sizeof drain) > 0) {
            }
        }
        {
            std::int64_t ignored = -1;
            const BusRelayLink::WindowState w = window(now, &ignored);
            for (auto& l : m_links)
                if (l->link)
                    l->link->windowWaits(w);
        }
        for (std::size_t k = 1; k < fds.size(); ++k) {
            const short revents = fds[k].revents;
            if (!revents)
                continue;
            if (roles[k - 1] == 3) {
                for (SilentBus& b : m_silentBuses)
                    if (b.fd == fds[k].fd) {
                        busAnswers(b.upstream, 0, "answers again");
                        b.until = now; // closed below
                    }
                continue;
            }
            Link& l = *owners[k - 1];
            switch (roles[k - 1]) {
            case 0:
                acceptProgram(l, now);
                break;
            case 1:
                if (l.link && !l.link->ended() && l.program == fds[k].fd && (revents & (POLLIN | POLLHUP | POLLERR)))
                    readFrom(l, false, now);
                break;
            case 2:
                if (l.link && !l.link->ended() && l.bus == fds[k].fd)
                    serviceBus(l, revents, now);
                break;
            }
        }
        for (auto it = m_silentBuses.begin(); it != m_silentBuses.end();) {
            if (now >= it->until) {
                ::close(it->fd);
                it = m_silentBuses.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = m_links.begin(); it != m_links.end();) {
            Link& l = **it;
            if (l.listener >= 0 && now >= l.listenUntil) {
                record(l.id, "nobody connected to the relay");
                closeFd(l.listener);
                closeFd(l.bus);
                it = m_links.erase(it);
                continue;
            }
            if (l.link && l.link->busGone())
                closeFd(l.bus);
            if (l.link && !l.link->busGone()) {
                if (l.resolving || (l.bus < 0 && !l.rest.empty()))
                    if (!tryNext(l, now))
                        l.link->end("no bus takes a connection at " + l.upstream);
                if ((l.bus < 0 || l.busConnecting) && now >= l.link->handshakeDeadline()) {
                    l.reachedInTime = false;
                    l.link->end("no bus reached at " + l.upstream + " in " + std::to_string(l.handshakeMs) + " ms");
                }
            }
            if (l.link) {
                l.link->tick(now);
                if (!l.link->ended())
                    writeTo(l);
                for (const std::string& e : l.link->takeEvents())
                    record(l.id, e);
                if (l.link->established())
                    busAnswers(l.upstream, l.id, "answers again");
                if (l.link->ended()) {
                    if (l.link->endedInSilence() || !l.reachedInTime)
                        busHung(l, now);
                    closeFd(l.program);
                    closeFd(l.bus);
                    closeFd(l.listener);
                    it = m_links.erase(it);
                    continue;
                }
            }
            ++it;
        }
    }
}

Relay& relay()
{
    static Relay* r = new Relay; // lives as long as the process: libdbus may use it to the end
    return *r;
}

} // namespace

Opened open(const std::string& upstream)
{
    return relay().open(upstream);
}

BusRelayLink::Limits limits()
{
    return BusRelayLink::Limits{};
}

void watchWindowThread(Post post)
{
    WindowWatch& watch = windowWatch();
    std::lock_guard<std::mutex> lock(watch.mutex);
    watch.post = std::move(post);
}

void unwatchWindowThread()
{
    WindowWatch& watch = windowWatch();
    std::lock_guard<std::mutex> lock(watch.mutex);
    watch.post = nullptr;
}

} // namespace BusRelay
