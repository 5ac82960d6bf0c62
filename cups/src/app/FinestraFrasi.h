// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CupExerciseWindow.h"

class EsercizioPulsanti;
class ScenePlayer;

// The window side shared by "Vero - falso" and "Uguale - Diverso": the
// sentence Label1, the cup movie(s), the buttons Command1(0..2) (two answers
// and "next", with pictures), and the wiring to their EsercizioPulsanti:
// clicks go to Command1_Click (the logic ignores them outside mode 0),
// scanning selections to Seleziona, the logic's highlight to the scanning
// controller, its sentences to Label1 and to the speaking character.
class FinestraFrasi : public CupExerciseWindow
{
    Q_OBJECT
public:
    FinestraFrasi(const QString& name, const QString& titolo);

    QList<ScenePlayer*> ShockwaveFlash; // 1 or 2 cup movies

protected:
    // Builds the controls; the derived constructor calls it after creating
    // its logic.  immagini: the pictures of buttons 0 and 1.
    void creaControlli(EsercizioPulsanti* logica, int filmati, const QString& immagine0, const QString& immagine1,
                       const QString& didascalia0, const QString& didascalia1);
    void aggiorna();
    void layoutFrame() override;
    bool isUsable(int i) const override;
    void scanSelect(int i) override;
    // The pictures of buttons 0 and 1 are kept here so the activation can
    // take them away (speech off) or put them back.
    void mostraImmagini(bool si);

    EsercizioPulsanti* m_logica = nullptr;
    QList<QIcon> m_icone;
};
