// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "BusRelayLink.h"

#include <functional>
#include <string>

// The relay between the program's D-Bus connections (libdbus's, under Qt)
// and the buses they are for.  Every connection goes through it, on a
// thread of its own that waits on nothing but its sockets, with a bound:
// the bus is connected to without blocking (tcp too), and what the program
// waits for, the handshake and the replies to its calls, comes in time,
// from the bus or, when it is silent, from the relay (BusRelayLink says
// how).  libdbus connects to the relay at an abstract unix socket of the
// program's own, which only this process may use and which is gone once
// connected to; nothing of it reaches the environment, so the programs that
// this one starts get the bus as the user's session gives it.
//
// A call of the program is answered by the relay only while the window's
// thread waits (BusRelayLink says how long it waits): the relay asks that
// thread, by a function posted to its event loop a tenth of a second after a
// call has begun to wait and then every tenth of a second while calls wait,
// whether it still turns.  Nothing is posted while no call waits.
//
// With LURENA_BUS_LOG=<file> every link, what the relay answered itself and
// how each link ended are written there, a line each, with the milliseconds
// since the relay began.
namespace BusRelay {

struct Opened
{
    std::string address;   // for libdbus to connect to, once
    std::string errorName; // when no bus could be reached: a D-Bus error
    std::string errorText;
};

// Starts a link to the bus at upstream, a D-Bus address list: its entries
// are tried in order, as libdbus does, and the first one that takes the
// connection is used.  A unix socket is tried at once; when none takes it
// and no tcp entry is left to try, no link is made (errorName says why).
// Entries of kinds that a socket cannot reach (autolaunch:, unixexec:) are
// left out.
Opened open(const std::string& upstream);

// The bounds every link has.
BusRelayLink::Limits limits();

// The window's thread, as the relay asks whether it turns: post(f) has f run
// by that thread's event loop, and may be called from any thread.  Until it
// is set, and once it is taken back (the event loop is gone), the window
// counts as waiting on every call.
using Post = std::function<void(std::function<void()>)>;
void watchWindowThread(Post post);
void unwatchWindowThread();

} // namespace BusRelay
