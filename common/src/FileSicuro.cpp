// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileSicuro.h"

#include <QSaveFile>

bool scriviFileSicuro(const QString& percorso, const QByteArray& contenuto, QString* errore)
{
    QSaveFile f(percorso);
    // Writes are buffered: a failure may show only when the buffer is flushed,
    // and the flush must fail before commit() replaces the old file.
    if (f.open(QIODevice::WriteOnly) && f.write(contenuto) == contenuto.size() && f.flush() && f.commit())
        return true;
    if (errore)
        *errore = f.errorString();
    f.cancelWriting();
    return false;
}
