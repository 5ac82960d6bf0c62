// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The item number at the end of a movie command.
namespace CommandNumber {

// The numeric value of a text as the classic Val() reads it: leading blanks
// skipped, an optional sign, decimal digits up to the first other character;
// a text that starts with anything else gives 0.
double numericValue(const QString& text);

// The numeric value of the command's last character.
int lastCharacter(const QString& command);

// The numeric value of the command's last two characters, or of its last
// character when that gives 0 ("a7" gives 7, "12" gives 12).
int lastTwoCharacters(const QString& command);

} // namespace CommandNumber
