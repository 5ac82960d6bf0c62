// SPDX-License-Identifier: GPL-3.0-or-later
#include "KeyState.h"

#include <QCoreApplication>
#include <QKeyEvent>

KeyState& KeyState::instance()
{
    // Created on first call and not deleted here, so the filter object stays valid as long as
    // events arrive.
    static KeyState* state = new KeyState;
    return *state;
}

void KeyState::install()
{
    static bool installed = false;
    // Without an application object nothing is installed, and a later call can still install.
    if (!installed && QCoreApplication::instance()) {
        QCoreApplication::instance()->installEventFilter(&instance());
        installed = true;
    }
}

bool KeyState::held(int qtKey)
{
    const bool result = m_down.contains(qtKey) || m_pressedSinceQuery.contains(qtKey);
    // A press counts once: the first query after it clears the mark, so a quick tap still reads as
    // held.
    m_pressedSinceQuery.remove(qtKey);
    return result;
}

void KeyState::setHeld(int qtKey, bool down)
{
    if (down)
        m_down.insert(qtKey);
    else
        m_down.remove(qtKey);
}

bool KeyState::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (!k->isAutoRepeat() && k->spontaneous()) {
            if (event->type() == QEvent::KeyPress) {
                m_down.insert(k->key());
                m_pressedSinceQuery.insert(k->key());
            } else {
                m_down.remove(k->key());
            }
        }
    } else if (event->type() == QEvent::ApplicationDeactivate) {
        // Releases made while another application has focus are not seen, so all held keys are
        // dropped.
        m_down.clear();
    }
    return QObject::eventFilter(watched, event);
}
