// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMargins>
#include <QRect>

class QWidget;

// Top-level windows kept on the part of the screen a user can reach (the
// available screen: no panel over them), with their frame, the title bar
// that a window manager draws above the window included.
//
// A window's own geometry() is its inner rectangle; its frame is known only
// once a window manager has taken the shown window in (before that, and with
// no window manager, the frame is the window itself).
namespace ScreenFit {

// r moved, and made smaller where it is larger, so that it lies wholly
// inside area.
QRect fitted(const QRect& r, const QRect& area);

// The available screen of the window's screen (the primary one when it has
// none yet).
QRect available(const QWidget* w);

// The frame around the inner rectangle (title bar, borders): none before
// the window manager has drawn one.
QMargins frameMargins(const QWidget* w);

// The window's frame moved, and made smaller where needed, onto its
// available screen, now.
void fitFrame(QWidget* w);

// The same, once: as soon as the window is on the screen (framed by the
// window manager, when there is one) and stands where it was last placed
// (its geometry() as at this call).  For a place restored from stored
// settings, whose title bar must stay on the screen.
void fitFrameWhenPlaced(QWidget* w);

// Whenever the window comes back from maximised or full screen to a normal
// window that does not fit the available screen, it takes its normal size
// (the size it had when this was called) in the middle of the available
// screen, frame included and fitted.
void keepRestoredOnScreen(QWidget* w);

// Makes the window maximised (its caller shows it); where no window manager
// maximises it, it fills the available screen all the same.  Restored, it
// keeps to the screen (keepRestoredOnScreen, its normal size the size it has
// now).
void maximize(QWidget* w);

} // namespace ScreenFit
