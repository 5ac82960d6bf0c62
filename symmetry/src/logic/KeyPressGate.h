// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QSet>

// Tells a key's real presses from the repeats of a held key, so that a
// command acts once per press.
//
// The window system marks repeats, but not always: on a busy machine the
// repeat of a held key can arrive as a release and a new press, unmarked,
// and with detectable repeat a held key sends presses without releases.
// Both forms are caught here: a press of a key that is still down is a
// repeat, and so is a press that carries the same time as the release just
// before it (a real release and a new press are never in the same
// millisecond).  A key "still down" whose last press lies more than
// LostRelease ms back lost its release elsewhere (a dialog took the
// keyboard): its press is new.  A time of 0 means the time is unknown.
class KeyPressGate
{
public:
    static constexpr quint64 LostRelease = 1500;

    // A key went down: true when this is a new press, false for a repeat.
    bool press(int key, quint64 time, bool markedRepeat);
    // A key went up: true for the first release after a new press (for
    // commands that act when the key is released; a key pressed where the
    // gate did not see it counts as a new press), false for repeats and for
    // the further releases of a held key.
    bool release(int key, quint64 time, bool markedRepeat);
    // Forget every key (the window lost the keyboard).
    void reset();

private:
    QSet<int> m_down;              // keys held
    QSet<int> m_armed;             // new presses not yet answered by a release
    QSet<int> m_answered;          // released since their last new press
    QHash<int, quint64> m_release; // time of each key's last release
    QHash<int, quint64> m_press;   // time of each key's last press
};
