// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ExerciseLogic.h"

#include <array>

// Describe one figure: the movie shows one figure; the child clicks, in each of
// three rows of pictures (shapes, colours, holes), the one that fits it.  A
// right click fills the next answer slot and hides its row.  No pause follows
// an answer.
class EsercizioDescrivi : public ExerciseLogic
{
    Q_OBJECT
public:
    enum Riga { RigaForme = 0, RigaColori = 1, RigaBuchi = 2 };
    struct Risposta
    {
        int riga = -1; // -1: the slot is empty
        int indice = -1;
    };

    explicit EsercizioDescrivi(QObject* parent = nullptr);

    void GeneraEsercizio();
    // The figure clip is always "_root.f1"; drawing its holes also shows it.
    QString clipFiguraCorrente() const override { return QStringLiteral("_root.f1"); }
    void ScegliBuchi() override;

    // A click on picture indice of a row (Image2_Click, Image3_Click, Image4_Click).
    void clic(int riga, int indice);
    // The button "avanti": only while it is enabled.
    void avanti();

    static int immaginiRiga(int riga) { return riga == RigaColori ? 3 : 4; }
    // The picture of a row that fits the figure.
    int indiceGiusto(int riga) const;
    bool rigaVisibile(int riga) const { return m_rigaVisibile[riga]; }
    Risposta risposta(int slot) const { return m_slot[slot]; }
    bool avantiAbilitato() const { return m_avanti; }

    // Rows answered right in this exercise: the index of the next free slot.
    int Risposte = 0;

signals:
    // The rows, the slots or the button changed.
    void cambiato();

protected:
    // The window's own start: "avanti" disabled, the first exercise.
    void Avvia() override;

private:
    std::array<bool, 3> m_rigaVisibile {};
    std::array<Risposta, 3> m_slot {};
    bool m_avanti = false;
};
