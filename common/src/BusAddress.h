// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

// One entry of a D-Bus address list ("unix:path=/run/user/1000/bus",
// "tcp:host=127.0.0.1,port=4000;unix:abstract=x"), as a client connects to
// it.  The values are read with their %-escapes undone.  Only the kinds a
// client can reach by itself over a socket are known: a unix socket (a
// path, an abstract name, or the user's runtime folder) and tcp, with or
// without a nonce file.  Others (autolaunch:, unixexec:, launchd:,
// systemd:, a unix address for a server only) are Unknown.
struct BusAddress
{
    enum class Kind {
        UnixPath,
        UnixAbstract,
        Tcp,
        NonceTcp,
        Unknown,
    };

    Kind kind = Kind::Unknown;
    std::string text;      // the entry as it was written
    std::string path;      // UnixPath, UnixAbstract: the socket's name
    std::string host;      // Tcp, NonceTcp ("localhost" when not given)
    std::string port;      // Tcp, NonceTcp
    std::string family;    // Tcp, NonceTcp: "ipv4", "ipv6" or empty (either)
    std::string nonceFile; // NonceTcp
    std::string guid;      // the server's id, when the address gives it

    // The entries of list, in order; empty entries are left out.
    // runtimeDir stands for $XDG_RUNTIME_DIR in "unix:runtime=yes".
    static std::vector<BusAddress> parseList(std::string_view list, std::string_view runtimeDir);

    // s with every byte outside the ones a D-Bus address keeps as they are
    // written as %XX.
    static std::string escape(std::string_view s);
};
