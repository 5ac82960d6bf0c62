// SPDX-License-Identifier: GPL-3.0-or-later
#include "EsercizioPrati.h"

#include "CommandNumber.h"
#include "RandomSource.h"
#include "Scene.h"
#include "SequenzeFigura.h"

#include <QPointer>

EsercizioPrati::EsercizioPrati(Scene* scene, RandomSource& random, ExerciseHost* host, int prati,
                               QObject* parent)
    : QObject(parent), m_scene(scene), m_random(random), m_host(host), m_prati(prati)
{
}

void EsercizioPrati::avvia()
{
    LeggiCoordinatePrato();
    GeneraEsercizio();
}

void EsercizioPrati::mostra(const QString& clip, bool si)
{
    m_scene->TSetProperty(clip, Scene::Visible, si ? QStringLiteral("1") : QStringLiteral("0"));
}

void EsercizioPrati::SistemaZembrino()
{
    ++NumeroZembrino;
    PercorsoClip = figura();
    m_scene->TSetProperty(PercorsoClip, Scene::XScale, QStringLiteral("70"));
    m_scene->TSetProperty(PercorsoClip, Scene::YScale, QStringLiteral("70"));
    m_scene->TSetProperty(PercorsoClip, Scene::X, QStringLiteral("260"));
    m_scene->TSetProperty(PercorsoClip, Scene::Y, QStringLiteral("300"));
    PercorsoClip.clear();
    ScegliFormaColore();
    ScegliBuchi();
    for (int k = 1; k <= m_prati; ++k)
        SequenzeFigura::riabilita(m_scene, prato(k));
    dopoPresentazione();
}

void EsercizioPrati::ScegliFormaColore()
{
    Forma = short(m_random.draw1(4));
    Colore = short(m_random.draw1(3));
    contaFigura();
    SequenzeFigura::corpo(m_scene, PercorsoClip, figura(), Forma, Colore);
    PercorsoClip.clear();
}

void EsercizioPrati::ScegliBuchi()
{
    Buchi = short(m_random.draw(4));
    SequenzeFigura::buchi(m_scene, PercorsoClip, figura(), Buchi);
    PercorsoClip.clear();
}

void EsercizioPrati::TogliZembrini()
{
    for (int i = 1; i <= 10; ++i) {
        PercorsoClip = QStringLiteral("_root.f") + QString::number(i);
        m_scene->TSetProperty(PercorsoClip, Scene::X, QStringLiteral("-300"));
        m_scene->TSetProperty(PercorsoClip, Scene::Y, QStringLiteral("-300"));
    }
    PercorsoClip.clear();
}

bool EsercizioPrati::aspetta(double secondi)
{
    QPointer<EsercizioPrati> vivo(this);
    m_inPausa = true;
    m_host->pausa(secondi);
    if (!vivo)
        return false;
    m_inPausa = false;
    return !m_chiuso;
}

void EsercizioPrati::FSCommand(const QString& command, const QString&)
{
    // Not judged: during the pause after a judged answer, before the first
    // figure stands on the stage, after the window closed, or for a meadow
    // the movie does not have.
    if (m_inPausa || m_chiuso || NumeroZembrino == 0)
        return;
    const int k = CommandNumber::lastCharacter(command);
    if (k < 1 || k > m_prati)
        return;

    SequenzeFigura::disabilita(m_scene, prato(k));
    if (giusto(k)) {
        const int s = posto();
        PercorsoClip = figura();
        m_scene->TSetProperty(PercorsoClip, Scene::XScale, QStringLiteral("25"));
        m_scene->TSetProperty(PercorsoClip, Scene::YScale, QStringLiteral("25"));
        m_scene->TSetProperty(PercorsoClip, Scene::Y, QString::number(coordinata(k, s, 1)));
        m_scene->TSetProperty(PercorsoClip, Scene::X, QString::number(coordinata(k, s, 2)));
        PercorsoClip = figura() + QStringLiteral(".bocca");
        m_scene->TSetProperty(PercorsoClip, Scene::Rotation, QStringLiteral("0"));
        PercorsoClip.clear();
        m_host->rispostaEsatta(ExerciseHost::Suono::Appartiene);
        if (!aspetta(1))
            return;
        if (finito()) {
            if (!aspetta(2))
                return;
            TogliZembrini();
            GeneraEsercizio();
        } else {
            SistemaZembrino();
        }
    } else {
        m_host->rispostaErrata();
        PercorsoClip = figura() + QStringLiteral(".bocca");
        m_scene->TSetProperty(PercorsoClip, Scene::Rotation, QStringLiteral("180"));
        PercorsoClip.clear();
        if (!aspetta(1))
            return;
        SequenzeFigura::riabilita(m_scene, prato(k));
    }
}
