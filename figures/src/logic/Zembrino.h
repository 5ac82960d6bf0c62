// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class Scene;

// A figure ("Zembrino"): shape 1-4, colour code 1-3 (index of Modulo1::Colori),
// 0-3 holes.  Each figure clip of a movie (for example "_root.f3") holds the
// sub-clips .tondo .quadrato .rettangolo .triangolo (bodies), .ombratondo
// .ombraquadrato .ombrarettangolo .ombratriangolo (their shadows), .arti
// .occhi (limbs and eyes of shapes 1-3), .artit .occhit (of the triangle),
// .buchi1 .buchi2 .buchi3 (the holes), .bocca (the mouth) and .sfondo.
//
// The two sequences below are the only way the program draws a figure: every
// sub-clip they govern receives an explicit value, so drawing over another
// figure needs no clearing.  Each operation's target is stored in percorsoClip
// first (the window's PercorsoClip field), which is "" when they return.
namespace Zembrino {

enum Forma { Tondo = 1, Quadrato = 2, Rettangolo = 3, Triangolo = 4 };
enum Colore { Blu = 1, Rosso = 2, Giallo = 3 };

// The body: twelve visibility operations in the order tondo, ombratondo,
// quadrato, ombraquadrato, rettangolo, ombrarettangolo, triangolo,
// ombratriangolo, arti, artit, occhi, occhit; right after the body of the
// shape is shown it is coloured with Colori(colore).  Nothing is sent for a
// shape or colour out of range.
void DisegnaCorpo(Scene* scene, const QString& figureClip, int forma, int colore, QString& percorsoClip);

// The holes: .buchi3, .buchi2, .buchi1 in this order; the clip of the count
// gets the count itself ("1", "2" or "3"), the others "0".  Nothing is sent
// for a count out of 0-3.  With shownAsOne the clip of the count gets "1".
void DisegnaBuchi(Scene* scene, const QString& figureClip, int buchi, QString& percorsoClip,
                  bool shownAsOne = false);

// "_root.f" followed by the figure number: "_root.f10".
QString clipFigura(int numero);

} // namespace Zembrino
