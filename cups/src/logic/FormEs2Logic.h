// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "EsercizioPulsanti.h"
#include "UgualeDiverso.h"

// "Uguale - Diverso": two cups, two sentences about each pair, three levels.
// The sentence is completed by button 0 "uguale" or 1 "diverso"; the right
// one is RispostaGiusta.  A right answer with the mouse completes the
// sentence on screen and in speech.  A level step rebuilds the exercise at
// once (GeneraEsercizio inside GeneraEsercizio, once: the inner run finds
// the counters at zero and changes no level).
class FormEs2Logic : public EsercizioPulsanti
{
    Q_OBJECT
public:
    explicit FormEs2Logic(QObject* parent = nullptr);

    Brolle::UgualeDiverso Coppia;
    // The captions of the two answer buttons as shown (the window sets them
    // upper-case with "maiuscolo").
    std::array<QString, 2> Didascalie{QStringLiteral("uguale"), QStringLiteral("diverso")};

    // The second cup movie (ShockwaveFlash2); the first is scene().
    void setScena2(Scene* scena) { m_scena2 = scena; }
    Scene* scena2() const { return m_scena2; }

    void GeneraEsercizio() override;
    void ImpostaColori();
    void ApriFileBrolle() override;

signals:
    void cursoreAttesa(bool attesa);

protected:
    int RispostaAttesa() const override { return Coppia.RispostaGiusta; }
    void EsattaMouse(int Index) override;
    void PrimaDelPrimoEsercizio() override { ContaFrasi = 0; }
    void DopoCambioLivello() override { GeneraEsercizio(); }

private:
    Scene* m_scena2 = nullptr;
};
