// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMessageBox>
#include <QString>

// Message boxes of Brolle: the program's name as title, Italian buttons.
namespace Messaggi {

void informa(QWidget* parent, const QString& testo);   // information icon, OK
void errore(QWidget* parent, const QString& testo);    // critical icon, OK
void avverti(QWidget* parent, const QString& testo);   // no icon, OK
bool chiedi(QWidget* parent, const QString& testo);    // question icon, Sì/No: true for Sì

} // namespace Messaggi
