// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// The program's D-Bus connections, the session bus's and every other bus's
// that Qt opens by itself (the accessibility bus behind the session bus, an
// input method's bus), go through the program's bus relay (BusRelay.h).
//
// Qt asks these buses from the window's thread and waits for them there
// without a bound of its own: its accessibility bridge connects to the
// session bus at the first widget text, before the first window is shown,
// asks it whether the accessibility service is there and reads two of that
// service's properties, then connects to the accessibility bus and
// registers the program with the accessibility registry; an input method
// (QT_IM_MODULE=ibus) connects and asks at its start.  A bus that takes the
// connection and then hangs, at any moment, would hold the window for as
// long as it hangs.  Through the relay each such wait ends within a second:
// the connection fails, or the call gets an error, as if the bus were not
// there.  Where the bus answers, nothing changes.
//
// The relay is put under libdbus's two functions that open a connection
// (dbus_bus_get_private for the session bus, dbus_connection_open_private
// for a bus at an address): this file defines them in the executable, which
// the dynamic linker looks in first, and they open libdbus's connection to
// the relay instead, with libdbus's own function found after ours.  The
// system bus (libcups asks it, through avahi, on the print thread) and the bus that
// started a program, if one did, are left to libdbus.  The environment stays
// as it was: programs started by this one reach the user's bus themselves.
namespace SessionBus {

// The session bus's address as libdbus finds it: DBUS_SESSION_BUS_ADDRESS,
// or else the user's bus socket in XDG_RUNTIME_DIR; empty when there is
// neither (libdbus would go on to "autolaunch:", which starts a bus from
// the X server's session: not done here).
std::string sessionAddress();

// Keeps menu bars in their windows (Qt would otherwise ask the session bus,
// at the first menu bar, whether the desktop shows applications' menus in a
// bar of its own, and put them there).  To be called in main(), before the
// QApplication exists; it also makes sure that this file's functions are
// part of the program.
void setUp();

} // namespace SessionBus
