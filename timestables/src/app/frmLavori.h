// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QSize>

class QComboBox;
class QPlainTextEdit;
class QWidget;

// The work viewer: the recorded works of all pupils or of one, printing and
// erasing the register.
class frmLavori : public QDialog
{
    Q_OBJECT
public:
    explicit frmLavori(QWidget* parent);

    void mnuTutti_Click();
    void mnuStudenti_Click();
    void mnuStampa_Click();
    void mnuCancella_Click();
    void RiempiElenco();
    void MostraLavori();
    QString testoLavori() const;

protected:
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void done(int r) override;

private:
    void disponi();
    QWidget* m_area;
    QPlainTextEdit* txtLavori;
    QComboBox* cmbStudenti;
    QSize m_progetto;
    bool m_riempio = false;
};
