// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The three answer sounds, played without waiting while Modulo1::SuoniAttivi
// is true (a new sound replaces one still playing).
namespace ModuloSuoni {

void SuonaNo();            // wrong answer: suoni/no.wav
void SuonaAppartiene();    // right answer: suoni/appartiene.wav
void SuonaNonAppartiene(); // right answer "does not belong": suoni/nonappartiene.wav

} // namespace ModuloSuoni
