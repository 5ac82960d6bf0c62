// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "EsercizioGriglia.h"
#include "PannelloEsercizio.h"

#include <array>

// The grid window: the whole table as 11 x 11 answer boxes.
class frmGriglia : public PannelloEsercizio
{
    Q_OBJECT
public:
    explicit frmGriglia(QWidget* parent);

    void cmdTimer_Click();
    void cmdControlla_Click();
    void txtT_Change(int i);
    void MuoviManiGriglia();
    // Selects all text of the given box, so the next typed key replaces it.
    static void SelectMe(QLineEdit* This);

    // Gives direct access to the window's exercise state.
    EsercizioGriglia& esercizio() { return m_es; }

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void SistemaForm();
    void mostra();
    void coloraCasella(int i);
    EsercizioGriglia m_es;
    // The boxes are indexed row * 11 + column, from 0 to 120.
    std::array<QLineEdit*, 121> txtT{};
    // Row and column header labels, showing the numbers 0 to 10.
    std::array<QLabel*, 11> lblR{};
    std::array<QLabel*, 11> lblC{};
    std::array<QLabel*, 10> imgManiVedo{};
    // Set by the first showEvent, so the name and state are filled only once.
    bool m_attivata = false;
    // While true, txtT_Change ignores text changes.
    bool m_aggiorno = false;
};
