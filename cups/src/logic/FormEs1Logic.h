// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Brolla.h"
#include "EsercizioPulsanti.h"

// "Vero - falso": one cup, three sentences about it, six levels.  The answer
// buttons are 0 "Vero" and 1 "Falso"; the right one is FraseFalsa.  A right
// answer counts towards a reward movie every tenth time; the sentence after
// a reward reloads the cup movie and draws a new cup.
class FormEs1Logic : public EsercizioPulsanti
{
    Q_OBJECT
public:
    explicit FormEs1Logic(QObject* parent = nullptr);

    Brolle::Brolla Attributi;
    QString Frase;      // the last sentence built, without "."
    int FraseFalsa = 0;
    int Oggetto = 1;

    // The next sentence: level change, a new cup every third sentence,
    // buttons 0 and 1 on, the sentence of the level, shown with ".".
    void GeneraEsercizio() override;
    // A new random cup, pushed into the cup movie.
    void ImpostaColori();
    void ScriviFrase();
    void ApriFileBrolle() override;

signals:
    void cursoreAttesa(bool attesa); // the hourglass over the push

protected:
    int RispostaAttesa() const override { return FraseFalsa; }
    void PrimaDelPrimoEsercizio() override { ContaFrasi = 0; }
};
