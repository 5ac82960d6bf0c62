// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProprietaStampante.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

ProprietaStampante::ProprietaStampante(const QString& nome, const QList<QPageSize>& formati,
                                       const QPageSize& attuale, QPageLayout::Orientation orientamento,
                                       QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ProprietaStampante"));
    setWindowTitle(QStringLiteral("Proprieta' di ") + nome);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    cboFormato = new QComboBox(this);
    cboFormato->setObjectName(QStringLiteral("cboFormato"));
    for (const QPageSize& f : formati) {
        const QSizeF mm = f.size(QPageSize::Millimeter);
        cboFormato->addItem(QStringLiteral("%1 (%2 x %3 mm)")
                                .arg(f.name())
                                .arg(qRound(mm.width()))
                                .arg(qRound(mm.height())),
                            QVariant::fromValue(f));
    }
    int scelto = 0;
    for (int i = 0; i < formati.size(); ++i)
        if (formati[i].isEquivalentTo(attuale))
            scelto = i;
    cboFormato->setCurrentIndex(formati.isEmpty() ? -1 : scelto);

    auto* orientamenti = new QGroupBox(QStringLiteral("Orientamento"), this);
    optVerticale = new QRadioButton(QStringLiteral("&Verticale"), orientamenti);
    optVerticale->setObjectName(QStringLiteral("optVerticale"));
    optOrizzontale = new QRadioButton(QStringLiteral("&Orizzontale"), orientamenti);
    optOrizzontale->setObjectName(QStringLiteral("optOrizzontale"));
    (orientamento == QPageLayout::Landscape ? optOrizzontale : optVerticale)->setChecked(true);
    {
        auto* l = new QHBoxLayout(orientamenti);
        l->addWidget(optVerticale);
        l->addWidget(optOrizzontale);
    }

    auto* pulsanti = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    pulsanti->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&OK"));
    pulsanti->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Annulla"));
    connect(pulsanti, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(pulsanti, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* campi = new QFormLayout;
    campi->addRow(QStringLiteral("&Foglio:"), cboFormato);
    auto* l = new QVBoxLayout(this);
    l->addLayout(campi);
    l->addWidget(orientamenti);
    l->addWidget(pulsanti);
    cboFormato->setFocus();
}

QPageSize ProprietaStampante::formato() const
{
    return cboFormato->currentData().value<QPageSize>();
}

QPageLayout::Orientation ProprietaStampante::orientamento() const
{
    return optOrizzontale->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait;
}
