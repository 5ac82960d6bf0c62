// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Impostazioni.h"

#include <QByteArray>

// A player's settings file: 50 lines of Windows-1252 text, each ended by CR LF:
//   lines  1-11  fields VelocitaVoce .. VelocitaScansione
//   lines 12-36  TabellaColori rows 0..4, columns 0..4 of each row
//   lines 37-50  fields ColoreSfondo .. Personaggio
// Numbers are written with a blank or "-" in the sign's place and one blank
// after (" 130 ", "-2147483630 "); booleans as "True" or "False"; texts as
// they are.
//
// Reading is all or nothing: a missing line, a number line that is not a
// number or does not fit 16 bits (colours: any number) makes the whole
// read fail.  A boolean is true exactly when its line, leading blanks skipped,
// starts with an upper-case "T".  A text is its whole line with leading blanks
// skipped (a comma is part of the text; a text that starts with a double quote
// ends at the next one).  Lines may also end with LF alone; lines after the
// fiftieth are ignored.
namespace ImpostazioniFile {

constexpr int NumeroRighe = 50;

QByteArray scrivi(const Impostazioni& imp);
// True and the record filled when the whole file reads; false and the record
// untouched otherwise.
bool leggi(const QByteArray& contenuto, Impostazioni& imp);

} // namespace ImpostazioniFile
