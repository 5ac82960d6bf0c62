// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The settings folders under ProgramFolder::settingsRoot():
//   ImpostazioniProgrammiLurena/            with leggimi.txt
//   ImpostazioniProgrammiLurena/Brolle/     one settings file per player
//   ImpostazioniProgrammiLurena/Brolle/dati results, one folder per player
// Folder names are found without regard to case ("Dati" is "dati").
namespace Cartelle {

QString radice();          // the settings root
QString cartellaProgramma(); // radice()/Brolle
QString cartellaDati();    // radice()/Brolle/dati (whatever its case)
// The results folder of a player: cartellaDati()/<nome> (found without regard to case).
QString cartellaRisultati(const QString& utente);

bool EsisteCartella(const QString& percorso); // false for an empty path
bool EsisteFile(const QString& percorso);     // a plain file (not a folder)

// Creates the folder (and any missing parent), then rewrites leggimi.txt in
// the root.  False, with an Italian message in errore, when it cannot.
bool CreaCartella(const QString& percorso, QString* errore = nullptr);

// Creates what is missing, in the order root, program folder, results folder.
// False with an Italian message when a folder cannot be made.
bool PreparaCartelle(QString* errore = nullptr);

// The five lines of leggimi.txt (Windows-1252, CR LF).
QByteArray testoLeggimi();

} // namespace Cartelle
