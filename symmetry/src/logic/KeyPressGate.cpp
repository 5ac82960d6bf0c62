// SPDX-License-Identifier: GPL-3.0-or-later
#include "KeyPressGate.h"

bool KeyPressGate::press(int key, quint64 time, bool markedRepeat)
{
    // Read before the insert below overwrites it; 0 when the key was never pressed.
    const quint64 lastPress = m_press.value(key, 0);
    m_press.insert(key, time);
    // A key still down counts as held unless both times are known and the gap exceeds LostRelease:
    // last press 1000, now 2600 > 2500, so the press is new.
    const bool held = m_down.contains(key)
                      && !(time != 0 && lastPress != 0 && time > lastPress + LostRelease);
    m_down.insert(key);
    if (markedRepeat || held)
        return false;
    const auto last = m_release.constFind(key);
    if (time != 0 && last != m_release.constEnd() && *last == time)
        return false; // the release just before was the repeat's, not the child's
    m_armed.insert(key);
    m_answered.remove(key);
    return true;
}

bool KeyPressGate::release(int key, quint64 time, bool markedRepeat)
{
    if (markedRepeat)
        return false;
    m_down.remove(key);
    m_release.insert(key, time);
    // Answers the new press once; later releases of a held key find it answered and return false.
    if (m_armed.remove(key)) {
        m_answered.insert(key);
        return true;
    }
    if (m_answered.contains(key))
        return false;
    // A key whose press the gate never saw counts as newly pressed, once.
    m_answered.insert(key);
    return true;
}

void KeyPressGate::reset()
{
    m_down.clear();
    m_armed.clear();
    m_answered.clear();
    m_release.clear();
    m_press.clear();
}
