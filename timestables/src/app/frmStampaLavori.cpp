// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmStampaLavori.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

frmStampaLavori::frmStampaLavori(const QStringList& stampanti, const QString& predefinita, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmStampaLavori"));
    setWindowTitle(QStringLiteral("Stampa dei lavori"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    cboStampanti = new QComboBox(this);
    cboStampanti->setObjectName(QStringLiteral("cboStampanti"));
    cboStampanti->addItems(stampanti);
    const int i = stampanti.indexOf(predefinita);
    // The default printer is preselected; when its name is not in the list, as with an empty name,
    // the first printer is.
    cboStampanti->setCurrentIndex(i >= 0 ? i : 0);
    cboStampanti->setMinimumContentsLength(24);

    spnCopie = new QSpinBox(this);
    spnCopie->setObjectName(QStringLiteral("spnCopie"));
    // Copies from 1 to 99, starting at 1; copie() returns this value.
    spnCopie->setRange(1, 99);
    spnCopie->setValue(1);

    auto* pulsanti = new QDialogButtonBox(this);
    QPushButton* stampa = pulsanti->addButton(QStringLiteral("&Stampa"), QDialogButtonBox::AcceptRole);
    pulsanti->addButton(QStringLiteral("&Annulla"), QDialogButtonBox::RejectRole);
    // Stampa is the default button, so Enter prints; accept and reject end exec with Accepted or
    // Rejected, which mnuStampa checks.
    stampa->setDefault(true);
    connect(pulsanti, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(pulsanti, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* campi = new QFormLayout;
    campi->addRow(QStringLiteral("S&tampante:"), cboStampanti);
    campi->addRow(QStringLiteral("&Copie:"), spnCopie);
    auto* l = new QVBoxLayout(this);
    l->addLayout(campi);
    l->addWidget(pulsanti);
    stampa->setFocus();
}

QString frmStampaLavori::stampante() const
{
    // Only the printer's name is returned; the print job looks it up again by that name when it
    // runs.
    return cboStampanti->currentText();
}

int frmStampaLavori::copie() const
{
    return spnCopie->value();
}
