// SPDX-License-Identifier: GPL-3.0-or-later
#include "Immagini.h"

#include <QFile>
#include <QPixmap>

namespace Immagini {

namespace {
// Builds the resource path under ":/immagini/" and returns it only if that resource exists;
// otherwise it returns an empty string, which callers treat as "no picture".
QString risorsa(const QString& nome)
{
    const QString p = QStringLiteral(":/immagini/") + nome;
    return QFile::exists(p) ? p : QString();
}
} // namespace

QString voceMenu(int i)
{
    // Entry 6 (the exit) has its own picture; entries 0..5 use menu0.svg through menu5.svg.
    return risorsa(i == 6 ? QStringLiteral("esci.svg") : QStringLiteral("menu%1.svg").arg(i));
}

QString avvio()
{
    return risorsa(QStringLiteral("avvio.svg"));
}

QString pulsanteAvvio()
{
    return risorsa(QStringLiteral("avvia.svg"));
}

QString info()
{
    return risorsa(QStringLiteral("documento.svg"));
}

QString daColorare(int i)
{
    // File names count from one: i = 0 gives colorare1.svg, and i = 5 gives colorare6.svg.
    return risorsa(QStringLiteral("colorare%1.svg").arg(i + 1));
}

QCursor cursoreMano()
{
    // A 32 x 32 arrow whose tip, the hot spot, is at (2, 2).
    const QString p = risorsa(QStringLiteral("puntatore.png"));
    if (p.isEmpty())
        return QCursor(Qt::PointingHandCursor);
    return QCursor(QPixmap(p), 2, 2);
}

} // namespace Immagini
