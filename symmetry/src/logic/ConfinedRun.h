// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <functional>
#include <optional>

// Runs a piece of work on outside data in a child process of its own, so that
// whatever the data makes the code under it do (crash, abort, exit, loop, eat
// memory, print) stays in the child: the program gets the bytes the work
// returned, or nothing.
//
// The child is a copy of the program made by fork(), without exec: the work
// must keep to plain computation (memory, pure library calls, painting into
// images) and touch no window, event loop, thread or shared file.  It runs
// with its standard streams on /dev/null, no core dump, a limit on processor
// time and on the memory it may add; the caller waits at most `seconds` and
// takes at most `maxOutput` bytes, and a child past any of these is killed.
namespace ConfinedRun {

struct Limits
{
    int seconds = 8;                      // processor time, and time waited
    qint64 memoryBytes = qint64(1) << 30; // address space added to the program's own
    qint64 maxOutput = qint64(300) << 20; // bytes read back
};

// The bytes the work returned, when the child ended normally within the
// limits; nothing otherwise (also when no child could be made).  A child that
// crashes dies of its signal, whatever handlers the program has installed.
std::optional<QByteArray> run(const std::function<QByteArray()>& work, const Limits& limits);

// A function every child calls first, before its limits are set (none by
// default).  A fuzz target uses it to keep a child's crash, which is the
// confinement at work, out of its own crash reports.
void setChildStart(void (*start)());

} // namespace ConfinedRun
