// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The program's shared run state: the right and wrong counters shown in every
// exercise window's status bar, their labels, the sounds switch, the colour
// table of the figures, and the timed wait used between an answer and the next
// step.  Nothing of it is saved between runs.
namespace Modulo1 {

// Highest value of a counter: the counters stop there, they never wrap.
constexpr int MassimoContatore = 32767;

extern int Esatti;          // right answers of the open exercise window
extern int Errati;          // wrong answers of the open exercise window
extern int NumeroCasuale;   // scratch value of some random draws
extern bool SuoniAttivi;    // answer sounds on/off (main menu check box)
extern QString Colori[4];   // 1 "0000FF" blue, 2 "FF0000" red, 3 "FFFF00" yellow; 0 empty
extern QString TestoEsatti; // language text "0001" and one blank
extern QString TestoErrati; // language text "0002" and one blank

// Start of the program, everything but the single-copy test and the splash:
// the status labels from the current language (the first language read), the
// sounds on, the colour table, the random generator seeded from the clock.
void AvviaStato();

// counter + 1, held at MassimoContatore.
int piuUno(int contatore);

// Status-bar panel texts: the label followed by the counter's digits.
QString TestoPannello1();
QString TestoPannello2();

// Waits the given seconds while window events keep being handled.  A caller
// must expect anything to have changed when it returns (its window may be
// closed): see ExerciseLogic::Pausa, which checks that for a window.
void Pausa(double secondi);

} // namespace Modulo1
