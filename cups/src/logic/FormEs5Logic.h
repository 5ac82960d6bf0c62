// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "EsercizioPulsanti.h"
#include "Insiemi.h"

#include <array>

// "Insiemi": a sentence names a set; the cups are shown one at a time and
// the child answers 0 "it belongs" or 1 "it does not".  A right answer copies
// the cup into the next place of its set (ten places each); when a set is
// full only button 2 "next" is left.  The window shows Mostrate (the places
// filled) and BrollaVisibile whenever statoCambiato() is emitted.
class FormEs5Logic : public EsercizioPulsanti
{
    Q_OBJECT
public:
    static constexpr int Posti = 10;

    explicit FormEs5Logic(QObject* parent = nullptr);

    Brolle::FraseInsiemi Frase;
    Brolle::BrollaInsiemi Corrente;
    int NumeroSi = 0;
    int NumeroNo = 0;
    bool BrollaVisibile = true; // the main cup (ShockwaveFlash1)

    // The small movies of the two sets (ShockwaveFlash2, ShockwaveFlash3).
    void setInsiemi(const std::array<Scene*, Posti>& si, const std::array<Scene*, Posti>& no)
    {
        m_si = si;
        m_no = no;
    }

    void GeneraEsercizio() override;
    void ImpostaColori();
    void ApriFileBrolle() override;
    // Mode 0: a click on button Index.  Modes 1-3: button Index selected.
    void Command1_Click(int Index);
    void Seleziona(int Index);

signals:
    void cursoreAttesa(bool attesa);

protected:
    int RispostaAttesa() const override { return Corrente.nonAppartiene; }
    // The highlight on the first button in every scanning mode.
    void PrimaDelPrimoEsercizio() override { PreparaPulsanti(); }

private:
    void Risposta(int k);
    void FineEsercizio();
    std::array<Scene*, Posti> m_si{};
    std::array<Scene*, Posti> m_no{};
};
