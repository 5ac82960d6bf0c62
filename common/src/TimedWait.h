// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Waits while the window stays live: window events keep being dispatched.  A
// caller that continues after a wait checks that its window still exists
// (QPointer) and that what it was judging is still current.
namespace TimedWait {

// Waits the given seconds of elapsed time (a local event loop ended by a timer).
void wait(double seconds);

// Scales every wait (tests): 0 waits only one turn of the event loop.
void setScale(double factor);
double scale();

} // namespace TimedWait
