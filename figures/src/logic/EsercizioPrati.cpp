// SPDX-License-Identifier: GPL-3.0-or-later
#include "EsercizioPrati.h"

#include "CommandNumber.h"
#include "MovieOps.h"
#include "Scene.h"

EsercizioPrati::EsercizioPrati(int numero, int prati, QObject* parent)
    : ExerciseLogic(numero, parent), m_prati(prati)
{
}

void EsercizioPrati::Avvia()
{
    // Coordinates are read before the first build, because every right answer places the figure by
    // them.
    LeggiCoordinatePrato();
    GeneraEsercizio();
}

void EsercizioPrati::mostra(const QString& clip, bool si)
{
    MovieOps::setProperty(scene(), clip, Scene::Visible, si ? 1 : 0);
}

void EsercizioPrati::SistemaZembrino()
{
    PresentaNuovaFigura(70, 260, 300);
    // All meadows are enabled again, including one a wrong pick left disabled, before the subclass
    // hook runs for the new figure.
    for (int k = 1; k <= m_prati; ++k)
        MovieOps::enable(scene(), prato(k));
    dopoPresentazione();
}

void EsercizioPrati::Giudica(const QString& command, const QString&)
{
    // Not judged: before the first figure stands on the stage, or for a
    // meadow the movie does not have.
    if (NumeroZembrino == 0)
        return;
    // The meadow number is the last character of the command; numbers beyond prati are ignored.
    const int k = CommandNumber::lastCharacter(command);
    if (k < 1 || k > m_prati)
        return;

    // The meadow stays disabled while the answer and its pause run.
    MovieOps::disable(scene(), prato(k));
    const QString F = clipFiguraCorrente();
    if (giusto(k)) {
        // The figure is shrunk to 25 and moved to slot posto() of meadow k. Its mouth is set
        // upright again, undoing any wrong pick.
        const int s = posto();
        PercorsoClip = F;
        MovieOps::setProperty(scene(), PercorsoClip, Scene::XScale, 25);
        MovieOps::setProperty(scene(), PercorsoClip, Scene::YScale, 25);
        MovieOps::setProperty(scene(), PercorsoClip, Scene::Y, coordinata(k, s, 1));
        MovieOps::setProperty(scene(), PercorsoClip, Scene::X, coordinata(k, s, 2));
        FissaFigura();
        PercorsoClip = F + QStringLiteral(".bocca");
        MovieOps::setProperty(scene(), PercorsoClip, Scene::Rotation, 0);
        PercorsoClip.clear();
        if (!RispostaEsatta(1))
            return;
        // When the exercise is over, the figures are cleared after a 2-second pause and a new
        // exercise is built; otherwise the next figure is presented.
        if (finito()) {
            if (!PausaRisposta(2))
                return;
            TogliZembrini();
            GeneraEsercizio();
        } else {
            SistemaZembrino();
        }
    } else {
        ContaErrata();
        // A wrong pick turns the mouth upside down. The meadow is enabled again only after the
        // pause, and only if the pause returns true.
        PercorsoClip = F + QStringLiteral(".bocca");
        MovieOps::setProperty(scene(), PercorsoClip, Scene::Rotation, 180);
        PercorsoClip.clear();
        if (!PausaRisposta(1))
            return;
        MovieOps::enable(scene(), prato(k));
    }
}
