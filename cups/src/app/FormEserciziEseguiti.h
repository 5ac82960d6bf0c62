// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "BrolleWindow.h"
#include "FileRisultati.h"

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QPagedPaintDevice;
class QTableWidget;

// The results window: the exercises done in this run in a grid (row number,
// exercise, level, right, wrong), saved to and opened from ".rpt" files in
// the player's results folder, and printed on a landscape sheet.
class FormEserciziEseguiti : public BrolleWindow
{
    Q_OBJECT
public:
    static FormEserciziEseguiti& instance();

    QLabel* Label1 = nullptr; // the player's name
    QLabel* Label2 = nullptr; // "Data " and the date
    QLabel* Label3 = nullptr; // the note
    QTableWidget* MSFlexGrid1 = nullptr; // row 0 the headings, column 0 the row numbers

    QMenu* mnuFile = nullptr;
    QAction* mnuSalva = nullptr;
    QAction* mnuApri = nullptr;
    QAction* mnuStampa = nullptr;
    QAction* mnuEsci = nullptr;

    void mnuSalva_Click();
    void mnuApri_Click();
    void mnuStampa_Click();
    void mnuEsci_Click();

    // What the window shows, as a results file holds it.
    FileRisultati::Dati datiMostrati() const;

    // The printer the results go to (tests give a PDF file); null when there
    // is no printer.
    using CreaStampante = std::function<std::unique_ptr<QPagedPaintDevice>()>;
    static void setCreaStampante(CreaStampante f);

protected:
    void Form_Activate() override;
    // Closed from outside: as "Esci".
    bool Form_QueryUnload() override;
    void layoutFrame() override;

private:
    FormEserciziEseguiti();
    void intestazioni();
    void larghezzeColonne();
    QString cartellaRisultati(bool* ok);
};
