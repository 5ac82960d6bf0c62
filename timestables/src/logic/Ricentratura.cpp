// SPDX-License-Identifier: GPL-3.0-or-later
#include "Ricentratura.h"

#include "Rounding.h"

// Compares the new size with the remembered one at float precision, and never moves for a width of
// 0 or less; dx and dy are untouched then. Example: 500 to 515 wide gives (515 − 500) / 2 = 7.5,
// rounded half to even to 8.
bool Ricentratura::sposta(double larghezza, double altezza, int* dx, int* dy)
{
    if (larghezza <= 0)
        return false;
    if (static_cast<float>(m_larghezza) == static_cast<float>(larghezza)
        && static_cast<float>(m_altezza) == static_cast<float>(altezza))
        return false;
    *dx = static_cast<int>(roundHalfEven((larghezza - m_larghezza) / 2));
    m_larghezza = larghezza;
    *dy = static_cast<int>(roundHalfEven((altezza - m_altezza) / 2));
    m_altezza = altezza;
    return true;
}
