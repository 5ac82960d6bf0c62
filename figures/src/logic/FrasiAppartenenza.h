// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The 22 sentence slots of the membership exercises: 1-8 about the shape,
// 9-14 about the colour, 15-22 about the holes, each in a positive and a
// negative form.
namespace FrasiAppartenenza {

constexpr int Numero = 22;

// Whether the sentence of slot s holds for a figure.
bool vale(int slot, int forma, int colore, int buchi);

// The language key of slot s: the "e" window reads "0042" for slot 1 and
// "0021"-"0041" for slots 2-22, the "o" window "0042"-"0063".
QString chiave(int slot, bool congiunzioneE);

// The store of the slot's icon (2 shapes, 3 colours, 4 holes) and its index in it.
int gruppoIcona(int slot);
int indiceIcona(int slot);

} // namespace FrasiAppartenenza
