// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Where a program's data files lie, and the per-user folders that take what the
// old programs wrote beside themselves.
namespace ProgramFolder {

// The folder of the executable, or LURENA_PROGRAM_DIR when that is set.
QString path();

// path() followed by a relative path ("swf/f1.svg", "\\suoni\\no.wav":
// backslashes are separators).  Each name is looked up without regard to case;
// when nothing matches, the path is returned as written.
QString file(const QString& relative);

// Looks up a relative path under base without regard to case.
QString findCaseInsensitive(const QString& base, const QString& relative);

// ~/.config/<Program>/ (XDG_CONFIG_HOME), created when missing.
QString configFolder();

// $XDG_DATA_HOME/ImpostazioniProgrammiLurena (default ~/.local/share/...).
QString settingsRoot();

} // namespace ProgramFolder
