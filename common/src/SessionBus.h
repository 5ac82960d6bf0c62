// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

// The desktop's session bus (D-Bus), asked once with a bound before the
// program's QApplication is made.
//
// Qt connects to the session bus from the window's thread and waits for the
// connection without a bound: its accessibility bridge does so at the first
// change of a widget's text, before the first window is shown.  A bus that
// takes the connection and never answers (a dbus-daemon that is paused or
// hung) would freeze the program before it shows anything.  checkBeforeStart()
// asks the bus first, the way every client begins (the start of its
// handshake), and when it does not answer within answerMs, this run goes on
// without a session bus: DBUS_SESSION_BUS_ADDRESS is set to "disabled:",
// which libdbus refuses at once.  The program then lacks what it would have
// through the bus (the screen reader bridge) rather than its windows.
//
// A bus that hangs later is not asked from the window's thread by us; Qt
// asks it once more there, at the first menu bar, with a timeout of 25 s:
// whether the desktop shows applications' menus in a bar of its own.  The
// programs keep their menus in their windows (Qt::AA_DontUseNativeMenuBar),
// so that question is never asked.
namespace SessionBus {

// How long the bus has, from the connection to its first answer.
inline constexpr int answerMs = 2000;

enum class Answer {
    Answers, // it answered the handshake
    Silent,  // it took the connection and said nothing in time
    Unknown, // no bus there, or one of a kind not asked (tcp, launchd...):
             // left to libdbus, which fails at once or answers
};

// Asks the bus at address (a D-Bus address list, "unix:path=..." or
// "unix:abstract=...", several separated by ';') within ms.  The first
// address that takes the connection is the one asked, as libdbus does.
Answer ask(const QByteArray& address, int ms = answerMs);

// The session bus this run would use: DBUS_SESSION_BUS_ADDRESS, or else the
// user's bus socket in XDG_RUNTIME_DIR, as libdbus looks for it.
QByteArray sessionAddress();

// Asks the session bus; when it is Silent, the run uses none (see above).
// Keeps menu bars in their windows.  To be called in main(), before the
// QApplication and any thread exist.
// Gives the answer.
Answer checkBeforeStart();

} // namespace SessionBus
