// SPDX-License-Identifier: GPL-3.0-or-later
#include "Messaggi.h"

namespace Messaggi {

namespace {
int mostra(QWidget* parent, QMessageBox::Icon icona, const QString& testo, QMessageBox::StandardButtons pulsanti)
{
    QMessageBox box(icona, QStringLiteral("Brolle"), testo, pulsanti, parent);
    box.setTextFormat(Qt::PlainText);
    return box.exec();
}
} // namespace

void informa(QWidget* parent, const QString& testo)
{
    mostra(parent, QMessageBox::Information, testo, QMessageBox::Ok);
}

void errore(QWidget* parent, const QString& testo)
{
    mostra(parent, QMessageBox::Critical, testo, QMessageBox::Ok);
}

void avverti(QWidget* parent, const QString& testo)
{
    mostra(parent, QMessageBox::NoIcon, testo, QMessageBox::Ok);
}

bool chiedi(QWidget* parent, const QString& testo)
{
    return mostra(parent, QMessageBox::Question, testo, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

} // namespace Messaggi
