// SPDX-License-Identifier: GPL-3.0-or-later
#include "TrovaDifferenze.h"

#include "RandomSource.h"

namespace Brolle {

void TrovaDifferenze::Estrai(int livello)
{
    Livello = livello;
    DifferenzeTrovate = 0;
    Attributi[0] = BrollaCasuale(m_rnd, OrdineEstrazione::ColoreDopoParti);
    Attributi[1] = Attributi[0];
    // All flags, including the unused index 0, start at 0 before the changed attributes are
    // marked.
    Differenze.fill(0);
    // At most seven attributes can differ.
    const int volte = qBound(0, livello, NumeroAttributi);
    for (int i = 0; i < volte; ++i) {
        int a;
        // Redrawing until an unchanged attribute comes up makes each change fall on a distinct
        // attribute. The loop ends because at most seven are ever changed.
        do
            a = m_rnd.draw1(NumeroAttributi);
        while (Attributi[1][a] != Attributi[0][a]);
        Attributi[1][a] = AltroValore(a, Attributi[0][a], m_rnd);
        Differenze[static_cast<std::size_t>(a)] = 1;
    }
}

bool TrovaDifferenze::Scegli(int a)
{
    // Index 0, indices out of range and differences already mended are all refused without any
    // change.
    if (a < 1 || a > NumeroAttributi || Differenze[static_cast<std::size_t>(a)] != 1)
        return false;
    Attributi[1][a] = Attributi[0][a];
    Differenze[static_cast<std::size_t>(a)] = 0;
    ++DifferenzeTrovate;
    return true;
}

int TrovaDifferenze::DifferenzeAperte() const
{
    int n = 0;
    for (int k = 1; k <= NumeroAttributi; ++k)
        n += Differenze[static_cast<std::size_t>(k)];
    return n;
}

} // namespace Brolle
