// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Keeps a window's controls centred: when the inner area changes size every
// control moves by half the change, rounded half to even; nothing is resized.
class Ricentratura
{
public:
    Ricentratura() = default;
    Ricentratura(double larghezza, double altezza)
        : m_larghezza(larghezza)
        , m_altezza(altezza)
    {
    }

    // The new inner size.  Returns false when nothing moves (minimised window
    // or the size remembered); otherwise the shift and the size is remembered.
    bool sposta(double larghezza, double altezza, int* dx, int* dy);

    double larghezza() const { return m_larghezza; }
    double altezza() const { return m_altezza; }

private:
    double m_larghezza = 0;
    double m_altezza = 0;
};
