// SPDX-License-Identifier: GPL-3.0-or-later
#include "SessionBus.h"

#include <QByteArrayList>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace SessionBus {
namespace {

// One socket, closed when it goes.
struct Socket
{
    int fd = -1;
    ~Socket()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// Waits up to what is left of deadline for fd to be ready for events.
bool ready(int fd, short events, const QDeadlineTimer& deadline)
{
    for (;;) {
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, int(deadline.remainingTime()));
        if (n > 0)
            return true;
        if (n == 0 || errno != EINTR)
            return false;
    }
}

// The value of key in one address's "key=value,key=value" list, its
// %-escapes undone; empty when missing.
QByteArray value(const QByteArray& keys, const char* key)
{
    const QByteArray wanted = QByteArray(key) + '=';
    for (const QByteArray& pair : keys.split(','))
        if (pair.startsWith(wanted))
            return QByteArray::fromPercentEncoding(pair.mid(wanted.size()));
    return {};
}

// The socket address of one "unix:" bus address; false for another kind.
bool unixAddress(const QByteArray& address, sockaddr_un* where, socklen_t* length)
{
    if (!address.startsWith("unix:"))
        return false;
    const QByteArray keys = address.mid(5);
    const QByteArray path = value(keys, "path");
    const QByteArray abstract = value(keys, "abstract");
    const QByteArray& name = path.isEmpty() ? abstract : path;
    std::memset(where, 0, sizeof *where);
    where->sun_family = AF_UNIX;
    // The abstract name starts after a zero byte, and is not ended by one.
    const qsizetype offset = path.isEmpty() ? 1 : 0;
    if (name.isEmpty() || name.size() + offset >= qsizetype(sizeof where->sun_path))
        return false;
    std::memcpy(where->sun_path + offset, name.constData(), size_t(name.size()));
    *length = socklen_t(offsetof(sockaddr_un, sun_path) + size_t(offset + name.size()) + (offset ? 0 : 1));
    return true;
}

// A connection to where: its socket, -1 when nothing listens there, or
// busy when the listener does not take connections (its queue of them is
// full, as when it has stopped taking them long ago: libdbus would wait).
constexpr int busy = -2;
int connectTo(const sockaddr_un& where, socklen_t length)
{
    Socket s;
    s.fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (s.fd < 0)
        return -1;
    if (::connect(s.fd, reinterpret_cast<const sockaddr*>(&where), length) != 0)
        return errno == EAGAIN ? busy : -1;
    const int fd = s.fd;
    s.fd = -1;
    return fd;
}

} // namespace

Answer ask(const QByteArray& address, int ms)
{
    const QDeadlineTimer deadline(ms);
    for (const QByteArray& one : address.split(';')) {
        sockaddr_un where;
        socklen_t length = 0;
        if (!unixAddress(one.trimmed(), &where, &length))
            return Answer::Unknown; // libdbus may take this one: not asked
        Socket s;
        s.fd = connectTo(where, length);
        if (s.fd == busy)
            return Answer::Silent;
        if (s.fd < 0)
            continue; // as libdbus, on to the next address
        // The handshake's start: a zero byte, then the authentication by the
        // user's id.  Any answer at all (accepted, rejected) tells that the
        // bus is there and answering.
        QByteArray hello("\0AUTH EXTERNAL ", 15);
        hello += QByteArray::number(qulonglong(::getuid())).toHex() + "\r\n";
        qsizetype sent = 0;
        while (sent < hello.size()) {
            if (!ready(s.fd, POLLOUT, deadline))
                return Answer::Silent;
            const ssize_t n = ::send(s.fd, hello.constData() + sent, size_t(hello.size() - sent), MSG_NOSIGNAL);
            if (n < 0 && errno != EINTR && errno != EAGAIN)
                return Answer::Unknown; // it went away: libdbus finds that at once too
            if (n > 0)
                sent += n;
        }
        if (!ready(s.fd, POLLIN, deadline))
            return Answer::Silent;
        char reply[64];
        return ::recv(s.fd, reply, sizeof reply, 0) > 0 ? Answer::Answers : Answer::Unknown;
    }
    return Answer::Unknown;
}

QByteArray sessionAddress()
{
    const QByteArray set = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    if (!set.isEmpty())
        return set;
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        return {};
    const QByteArray path = runtime + "/bus";
    return QFileInfo::exists(QString::fromLocal8Bit(path)) ? "unix:path=" + path : QByteArray();
}

Answer checkBeforeStart()
{
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    const QByteArray address = sessionAddress();
    if (address.isEmpty())
        return Answer::Unknown;
    const Answer answer = ask(address);
    if (answer == Answer::Silent)
        ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    return answer;
}

} // namespace SessionBus
