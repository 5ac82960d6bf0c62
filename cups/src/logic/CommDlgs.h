// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// What the colour, font and file dialogs need besides the dialogs themselves.
namespace CommDlgs {

// The characters of the bytes (Windows-1252) up to the first zero byte, or all.
QString StringaDaByte(const QByteArray& byte);

// A font size chosen in the font dialog as the whole points applied:
// halves to even (12.5 gives 12, 13.5 gives 14).
int PuntiFont(double punti);

// A file-dialog filter of description/pattern pairs, each ended by a zero
// character ("Testo\0*.txt\0"), in Qt's form ("Testo (*.txt)", one per line
// joined by ";;").  An empty description shows the pattern alone.
QString FiltroQt(const QString& filtro);

} // namespace CommDlgs
