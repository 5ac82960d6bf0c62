// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QSet>

// Tracks which keys are down, program-wide (an application event filter):
// the drawing asks whether the key A is held while it replicates a stroke.
class KeyState : public QObject
{
    Q_OBJECT
public:
    static KeyState& instance();
    // Installs the filter on the application (once).
    static void install();
    // True when the key is down, or went down since the last query.
    bool held(int qtKey);
    // Tests: set a key as held or not.
    void setHeld(int qtKey, bool down);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QSet<int> m_down;
    QSet<int> m_pressedSinceQuery;
};
