// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// The players: one settings file "<name>.ini" each in the settings folder.
// A name becomes a file name and a folder name, so only a single valid path
// component is accepted.  Names are compared without regard to case.
namespace Giocatori {

constexpr int LunghezzaMassima = 64;

// True when nome can name a player: not empty, at most 64 characters, no "/",
// "\", control character, no leading ".", valid UTF-16 (no half of a
// surrogate pair), and the same name as its capitals (maiuscolo()) to a
// comparison without regard to case.  Otherwise false and, when motivo is
// given, a short Italian sentence saying why.
bool nomeValido(const QString& nome, QString* motivo = nullptr);

// A name in capitals as the lists show it: each letter becomes its own
// capital letter, so that the name keeps its length and still finds its file
// ("Strauß" gives "STRAUß", not "STRAUSS").
QString maiuscolo(const QString& nome);

// The players' names (the settings files "*.ini", any case, without the
// extension), sorted without regard to case; in capitals (maiuscolo()) when
// maiuscole.  The
// list is made again only when the settings folder has changed since the last
// time (a file added, removed or renamed there, a save by this program).
QStringList elenco(bool maiuscole = false);

// The players' names of a settings folder, read afresh in one pass over it:
// the valid names of its "*.ini" files, of names that differ only in case the
// first in code order, sorted without regard to case.
QStringList leggiElenco(const QString& cartella);

// The existing player whose name equals nome without regard to case, as the
// file names it ("ANNA" gives "Anna"), or an empty text.
QString esistente(const QString& nome);

// Switches to another player: saves the current player's settings, sets
// Brolle::Utente (to nome as given) and Brolle::FileImpostazioni, reads the new
// settings.  When svuotaRisultati and the name differs (without regard to
// case) from the previous one, the results of this run are emptied.
// Refuses (false, motivo set, nothing changed) a name that is not valid.
bool cambia(const QString& nome, bool svuotaRisultati, QString* motivo = nullptr);

// "Nuovo utente": a name that already exists (any case) switches to that
// player (saving the current one first, as cambia() does) and reads their
// file, never overwriting it; a new name takes over the settings in memory
// under that name (Utente, FileImpostazioni), and the next SalvaImpostazioni()
// creates its file.  Refuses an invalid name as cambia() does.
bool nuovo(const QString& nome, QString* motivo = nullptr);

} // namespace Giocatori
