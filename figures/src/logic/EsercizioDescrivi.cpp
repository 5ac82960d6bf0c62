// SPDX-License-Identifier: GPL-3.0-or-later
#include "EsercizioDescrivi.h"

#include "MovieOps.h"
#include "Scene.h"

EsercizioDescrivi::EsercizioDescrivi(QObject* parent) : ExerciseLogic(6, parent) {}

void EsercizioDescrivi::Avvia()
{
    // The first exercise starts with "avanti" disabled.
    m_avanti = false;
    GeneraEsercizio();
}

void EsercizioDescrivi::GeneraEsercizio()
{
    Risposte = 0;
    // Every slot is emptied and all three rows are shown again before the new figure is drawn.
    for (auto& s : m_slot)
        s = {};
    m_rigaVisibile = {true, true, true};
    ScegliFormaColore();
    ScegliBuchi();
    emit cambiato();
}

void EsercizioDescrivi::ScegliBuchi()
{
    // The base draws the holes, then the figure clip is shown.
    ExerciseLogic::ScegliBuchi();
    PercorsoClip = clipFiguraCorrente();
    MovieOps::setProperty(scene(), PercorsoClip, Scene::Visible, 1);
    PercorsoClip.clear();
}

int EsercizioDescrivi::indiceGiusto(int riga) const
{
    switch (riga) {
    // Shape and colour codes count from 1 and pictures from 0, so shape 3 is picture 2. The hole
    // count is the picture index as it stands.
    case RigaForme: return Forma - 1;
    case RigaColori: return Colore - 1;
    case RigaBuchi: return Buchi;
    }
    return -1;
}

void EsercizioDescrivi::clic(int riga, int indice)
{
    // A hidden row (answered already) takes no click.
    if (!isOpen() || riga < 0 || riga > 2 || indice < 0 || indice >= immaginiRiga(riga)
        || !m_rigaVisibile[riga])
        return;
    // A right click fills slot Risposte and hides its row, so each row can be answered once; the
    // third one enables "avanti". A wrong click is only counted and the row stays.
    if (indice == indiceGiusto(riga)) {
        m_slot[Risposte] = {riga, indice};
        ++Risposte;
        ContaEsatta();
        m_rigaVisibile[riga] = false;
        if (Risposte == 3)
            m_avanti = true;
    } else {
        ContaErrata();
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
