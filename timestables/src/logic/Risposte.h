// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// How the trainer reads what a pupil types into an answer box.
namespace Risposte {

// Blanks (spaces only) removed from both ends; tabs stay.
QString trimBlanks(const QString& text);

// True when the text, blanks trimmed, is a number: an optional sign, digits,
// at most one decimal point or comma.  The empty text is not a number.
bool isNumero(const QString& text);

// The number a text starts with, "." as the decimal point; 0 when it does not
// start with a number.  Blanks at the start are skipped.
double valore(const QString& text);

// A list answer: empty (after trimming) reads as 99; otherwise the number it
// starts with, rounded half to even.
double valoreLista(const QString& text);

// A list answer against its expected product.  A value outside the 16-bit
// range is simply wrong.
bool giustaLista(const QString& text, int atteso);

// A grid answer: the trimmed text against the trimmed product text.
bool giustaGriglia(const QString& text, const QString& tag);

} // namespace Risposte
