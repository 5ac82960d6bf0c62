// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "EsercizioLista.h"
#include "PannelloEsercizio.h"

#include <array>

// The list window: eleven rows of one table against the clock.
class frmTabella : public PannelloEsercizio
{
    Q_OBJECT
public:
    explicit frmTabella(QWidget* parent);

    void cmdTimer_Click();
    void cmdControlla_Click();
    void txt1_Change(int i);
    void MuoviManiTabella();

    // Selects the whole text of an answer box.
    static void SelectMe(QLineEdit* This);

    EsercizioLista& esercizio() { return m_es; }

private:
    void mostra();
    EsercizioLista m_es;
    QLabel* lblTitolo1;
    QLabel* lblTitolo2;
    std::array<QLabel*, 11> lblT1{};
    std::array<QLineEdit*, 11> txt1{};
    std::array<QLabel*, 11> lblR1{};
    QLabel* imgManiVedo;
    QLabel* Image2;
    bool m_aggiorno = false;
};
