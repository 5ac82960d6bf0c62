// SPDX-License-Identifier: GPL-3.0-or-later
#include "FrasiAppartenenza.h"

namespace FrasiAppartenenza {

// Each negative form is offset from its positive one: slot 6 holds unless forma is 2, slot 15
// holds when there are no holes, and a slot outside 1-22 never holds.
bool vale(int s, int forma, int colore, int buchi)
{
    if (s >= 1 && s <= 4)
        return forma == s;
    if (s >= 5 && s <= 8)
        return forma != s - 4;
    if (s >= 9 && s <= 11)
        return colore == s - 8;
    if (s >= 12 && s <= 14)
        return colore != s - 11;
    if (s >= 15 && s <= 18)
        return buchi == s - 15;
    if (s >= 19 && s <= 22)
        return buchi != s - 19;
    return false;
}

QString chiave(int slot, bool congiunzioneE)
{
    int numero;
    // Slot 3 gives "0022" with congiunzioneE and "0044" without; slot 1 gives "0042" either way.
    if (!congiunzioneE || slot == 1)
        numero = 41 + slot;
    else
        numero = 19 + slot;
    return QStringLiteral("%1").arg(numero, 4, 10, QLatin1Char('0'));
}

int gruppoIcona(int s)
{
    // For example, slot 10 is in group 3 at index 1.
    return s <= 8 ? 2 : s <= 14 ? 3 : 4;
}

int indiceIcona(int s)
{
    return s <= 8 ? s - 1 : s <= 14 ? s - 9 : s - 15;
}

} // namespace FrasiAppartenenza
