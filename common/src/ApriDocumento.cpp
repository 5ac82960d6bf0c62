// SPDX-License-Identifier: GPL-3.0-or-later
#include "ApriDocumento.h"

#include "ProgramFolder.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

void ApriDocumento(QWidget* /*owner*/, const QString& path)
{
    // Paths are written the Windows way ("...\zembrini.pdf") and name files
    // without regard to case.
    QString file = path;
    file.replace(u'\\', u'/');
    if (!file.isEmpty() && !QFileInfo::exists(file)) {
        const QFileInfo fi(file);
        if (fi.isAbsolute())
            file = QDir::cleanPath(ProgramFolder::findCaseInsensitive(QDir::rootPath(), file.mid(1)));
    }
    // The result is not examined: a missing file or viewer is no error here,
    // and the viewer runs as a program of its own.
    QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}
