// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// The character files: "<name>.chr" in the folder "personaggi" of the
// program folder.  A name that has no file there is our own character,
// Tazzina, which is built into the program as well.
namespace CharacterFiles {

QString defaultName();
QString builtInPath(); // the built-in copy of the default character

// The folder of the character files (looked up without regard to case).
QString folder();

// The character names, as the configuration window lists them: each file
// name without its extension, with the first letter of every word in upper
// case and the rest in lower case, in the folder's name order.
QStringList list(const QString& folder);

// The file of a named character in the folder, looked up without regard to
// case; empty when there is none.
QString pathFor(const QString& folder, const QString& name);

} // namespace CharacterFiles
