// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QSpinBox;

// The print dialog of the recorded works ("Stampa dei lavori"): the printer,
// among those installed, and the number of copies.  It only shows what it is
// given: the printers are read from the print system before it opens, and
// the print is made after it has closed.
class frmStampaLavori : public QDialog
{
    Q_OBJECT
public:
    frmStampaLavori(const QStringList& stampanti, const QString& predefinita, QWidget* parent = nullptr);

    QString stampante() const;
    int copie() const;

    QComboBox* cboStampanti = nullptr;
    QSpinBox* spnCopie = nullptr;
};
