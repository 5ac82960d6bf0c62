// SPDX-License-Identifier: GPL-3.0-or-later
#include "EsercizioDescrivi.h"

#include "RandomSource.h"
#include "Scene.h"
#include "SequenzeFigura.h"

namespace {
const QString Figura = QStringLiteral("_root.f1");
}

EsercizioDescrivi::EsercizioDescrivi(Scene* scene, RandomSource& random, ExerciseHost* host,
                                     QObject* parent)
    : QObject(parent), m_scene(scene), m_random(random), m_host(host)
{
}

void EsercizioDescrivi::GeneraEsercizio()
{
    Risposte = 0;
    for (auto& s : m_slot)
        s = {};
    m_rigaVisibile = {true, true, true};
    ScegliFormaColore();
    ScegliBuchi();
    emit cambiato();
}

void EsercizioDescrivi::ScegliFormaColore()
{
    Forma = short(m_random.draw1(4));
    Colore = short(m_random.draw1(3));
    SequenzeFigura::corpo(m_scene, PercorsoClip, Figura, Forma, Colore);
    PercorsoClip.clear();
}

void EsercizioDescrivi::ScegliBuchi()
{
    Buchi = short(m_random.draw(4));
    SequenzeFigura::buchi(m_scene, PercorsoClip, Figura, Buchi);
    PercorsoClip = Figura;
    m_scene->TSetProperty(PercorsoClip, Scene::Visible, QStringLiteral("1"));
    PercorsoClip.clear();
}

int EsercizioDescrivi::indiceGiusto(int riga) const
{
    switch (riga) {
    case RigaForme: return Forma - 1;
    case RigaColori: return Colore - 1;
    case RigaBuchi: return Buchi;
    }
    return -1;
}

void EsercizioDescrivi::clic(int riga, int indice)
{
    // A hidden row (answered already) takes no click.
    if (riga < 0 || riga > 2 || indice < 0 || indice >= immaginiRiga(riga) || !m_rigaVisibile[riga])
        return;
    if (indice == indiceGiusto(riga)) {
        m_slot[Risposte] = {riga, indice};
        ++Risposte;
        m_host->rispostaEsatta(ExerciseHost::Suono::Appartiene);
        m_rigaVisibile[riga] = false;
        if (Risposte == 3)
            m_avanti = true;
    } else {
        m_host->rispostaErrata();
    }
    emit cambiato();
}

void EsercizioDescrivi::avanti()
{
    if (!m_avanti)
        return;
    m_avanti = false;
    GeneraEsercizio();
}
