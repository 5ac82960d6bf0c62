// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QDialog>
#include <QSize>
#include <QStringList>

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
    // What "Stampa" prints: the works of the shown selection as read from the
    // register (the text box is only their view).
    QString testoDaStampare() const { return m_testo; }

protected:
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void done(int r) override;

private:
    void disponi();
    void scegli(const QString& nome);
    // With no printer installed: the works into a PDF file the teacher names.
    void salvaPdf(const QString& testo);
    QWidget* m_area;
    QPlainTextEdit* txtLavori;
    QComboBox* cmbStudenti;
    QSize m_progetto;
    QString m_testo;
    // The pupils' names as last read, and the register's size and time then:
    // the list is read again only when the register has changed.
    QStringList m_nomi;
    qint64 m_letto = -1;
    QDateTime m_lettoIl;
};
