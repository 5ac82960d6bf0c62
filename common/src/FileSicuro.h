// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// Writes a whole file through QSaveFile: either the new content is there in
// full, or the old file is left as it was.  False with the system's reason in
// errore when the writing, the flushing or the replacing fails.
bool scriviFileSicuro(const QString& percorso, const QByteArray& contenuto, QString* errore = nullptr);
