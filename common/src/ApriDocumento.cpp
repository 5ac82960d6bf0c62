// SPDX-License-Identifier: GPL-3.0-or-later
#include "ApriDocumento.h"

#include <QDesktopServices>
#include <QUrl>

void ApriDocumento(QWidget* /*owner*/, const QString& path)
{
    // The result is not examined: a missing file or viewer is no error here.
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
