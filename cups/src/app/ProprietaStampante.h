// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QList>
#include <QPageLayout>
#include <QPageSize>

class QComboBox;
class QRadioButton;

// The printer's properties as the print dialog's "Proprieta'" offers them:
// the paper, among those the printer takes, and the orientation.  It only
// shows what it is given: the printer's papers are read from the print
// system before it opens.
class ProprietaStampante : public QDialog
{
    Q_OBJECT
public:
    ProprietaStampante(const QString& nome, const QList<QPageSize>& formati, const QPageSize& attuale,
                       QPageLayout::Orientation orientamento, QWidget* parent = nullptr);

    // What is chosen.
    QPageSize formato() const;
    QPageLayout::Orientation orientamento() const;

    QComboBox* cboFormato = nullptr;
    QRadioButton* optVerticale = nullptr;
    QRadioButton* optOrizzontale = nullptr;
};
