// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Impostazioni.h"

#include <QByteArray>

class QIODevice;

// A player's settings file: 50 lines of Windows-1252 text, each ended by CR LF:
//   lines  1-11  fields VelocitaVoce .. VelocitaScansione
//   lines 12-36  TabellaColori rows 0..4, columns 0..4 of each row
//   lines 37-50  fields ColoreSfondo .. Personaggio
// Numbers are written as whole numbers with a blank or "-" in the sign's place
// and one blank after (" 130 ", "-2147483630 "); booleans as "True" or
// "False"; texts as they are, except that a text beginning with a blank is
// put between double quotes, so that its blanks read back.  No line is longer
// than LunghezzaMassimaRiga bytes: a longer text is cut, a line break in a text
// becomes a blank, and a number outside its range (see Impostazioni.h; only
// code can put one in the record) is written as the field's default.
//
// Reading takes the first 50 lines and nothing more, and is all or nothing: a
// missing line, a line longer than LunghezzaMassimaRiga bytes, a number line
// that is not a number, or a number outside its field's range (colours
// included) makes the whole read fail, as a file that cannot be read does.
// A number may have a decimal part: it is rounded, halves to even, before its
// range is checked.  A boolean is true exactly when its line, leading blanks
// skipped, starts with an upper-case "T".  A text is its whole line with
// leading blanks skipped (a comma is part of the text; a text that starts
// with a double quote ends at the next one).  Lines may also end with LF
// alone.
//
// So any record the reader gives is written back as a file that reads as the
// same record.
namespace ImpostazioniFile {

constexpr int NumeroRighe = 50;
constexpr int LunghezzaMassimaRiga = 1024;

QByteArray scrivi(const Impostazioni& imp);
// True and the record filled when the whole file reads; false and the record
// untouched otherwise.  Reads the device from where it stands.
bool leggi(QIODevice& file, Impostazioni& imp);
bool leggi(const QByteArray& contenuto, Impostazioni& imp);

} // namespace ImpostazioniFile
