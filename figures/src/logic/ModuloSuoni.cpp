// SPDX-License-Identifier: GPL-3.0-or-later
#include "ModuloSuoni.h"

#include "Modulo1.h"
#include "ProgramFolder.h"
#include "SoundPlayer.h"

namespace ModuloSuoni {
namespace {
void suona(const char* file)
{
    // With sounds switched off, the call returns without touching the player.
    if (!Modulo1::SuoniAttivi)
        return;
    SoundPlayer::instance().play(ProgramFolder::file(QStringLiteral("suoni/") + QLatin1String(file)));
}
} // namespace

void SuonaNo() { suona("no.wav"); }
void SuonaAppartiene() { suona("appartiene.wav"); }
void SuonaNonAppartiene() { suona("nonappartiene.wav"); }

} // namespace ModuloSuoni
