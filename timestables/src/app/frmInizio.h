// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMainWindow>
#include <array>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

// The start window: the pupil's name, list or grid, the table, the way of
// asking and the attempts; the teacher area and the about box from its menu.
class frmInizio : public QMainWindow
{
    Q_OBJECT
public:
    frmInizio();

    void cmdChiSei_Click();
    void cmdProviamo_Click();
    void cmdOpzioni_Click();
    void cmdTentativi_Click();
    void optLista_Click();
    void optGriglia_Click();
    void cmdEsci_Click();
    void mnuVedo_Click();
    void mnuProdotto_Click();

    bool grigliaScelta() const;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    QWidget* m_area;
    QPushButton* cmdProviamo;
    QPushButton* cmdChiSei;
    QPushButton* cmdTentativi;
    QPushButton* cmdOpzioni;
    QPushButton* cmdEsci;
    std::array<QRadioButton*, 10> optTab{};
    QButtonGroup* m_tabelle;
    QLabel* lblInvito;
    QGroupBox* freFormato;
    QRadioButton* optLista;
    QRadioButton* optGriglia;
    QLabel* Image1;
};
