// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Impostazioni.h"
#include "TabellaRisultati.h"

#include <QString>

#include <array>
#include <functional>

// The program's shared state: the current player and their settings, the
// counters of the open exercise window, the results of this run, the colour
// palette, and the services every window uses on them (settings file, answer
// sounds).  One instance for the whole run; nothing here draws.
namespace Brolle {

// --- the current player ---------------------------------------------------
extern Impostazioni Imp;        // the current player's settings (Imp.ParlatoAttivo, Imp.TabellaColori ...)
extern QString Utente;          // the current player's name; "_predefinito" is the default player
extern QString FileImpostazioni; // full path of the current player's settings file

inline const QString UtentePredefinito = QStringLiteral("_predefinito");

// --- speech ---------------------------------------------------------------
extern QString LinguaPersonaggio; // "&H410": the speaking character's language (Italian)
extern QString PrefissoVoce;      // put before every text the character speaks

// --- the open exercise window's counters ----------------------------------
constexpr int MassimoContatore = 32767;
extern long long Esatti; // right answers of the current level (no upper limit)
extern int Errati;       // wrong answers of the current level (16-bit: stops at MassimoContatore)

// --- results of this run ----------------------------------------------------
extern TabellaRisultati EserciziEseguiti; // EserciziEseguiti.NumeroEsercizi is the current row

// --- palette of 216 colours (filled by RiempiTavolozza) ---------------------
extern std::array<QString, 216> TavolozzaVB;  // "&H00BBGGRR&"
extern std::array<QString, 216> TavolozzaHex; // "RRGGBB"
void RiempiTavolozza();

// --- the settings file ------------------------------------------------------
// The settings folder (created at start-up) and a player's settings file in
// it, found without regard to case ("ANNA" finds Anna.ini).
QString CartellaImpostazioni();
QString FilePerUtente(const QString& nome);

// The record back to the defaults (Utente and FileImpostazioni stay).
void ImpostaPredefiniti();
void ColoriPredefiniti();
// Reads Imp from FileImpostazioni; a missing or damaged file gives the
// defaults, never a mixture.  Never fails.
void LeggiImpostazioni();
// Writes Imp to FileImpostazioni through QSaveFile.  On failure the settings
// stay in memory, the program goes on and false is returned; the failure
// report (below) is called with an Italian message for the first failure
// only, and again only after a save has succeeded in between.
bool SalvaImpostazioni();

// Where a failed save is told (the windows show a message box; tests record).
// Without one, the message goes to the log.
void setAvvisoErrore(std::function<void(const QString& messaggio)> avviso);
void avvisaErrore(const QString& messaggio);

// --- answer sounds ----------------------------------------------------------
// When Imp.SuoniAttivi: a random file of suoni/si/ (right) or suoni/no/
// (wrong), numbered 1.wav, 2.wav ...; an empty or missing folder plays nothing.
void SuonoSi();
void SuonoNo();

// Start-up state: Utente "_predefinito", FileImpostazioni of that player,
// LinguaPersonaggio, counters and results empty, the settings read, the
// palette filled.  Also used by tests to begin from a clean state.
void AvviaStato();

} // namespace Brolle
