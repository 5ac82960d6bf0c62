// SPDX-License-Identifier: GPL-3.0-or-later
#include "Immagini.h"

#include "ImmagineSvg.h"

#include <QFile>

namespace Immagini {

namespace {
QString risorsa(const QString& nome)
{
    const QString p = QStringLiteral(":/brolle/immagini/") + nome + QStringLiteral(".svg");
    return QFile::exists(p) ? p : QString();
}
} // namespace

QString voceMenu(int i)
{
    return risorsa(QStringLiteral("menu%1").arg(i));
}

QString avvio()
{
    return risorsa(QStringLiteral("avvio"));
}

QString pulsanteAvvio()
{
    return risorsa(QStringLiteral("pulsante_avvio"));
}

QString info()
{
    return risorsa(QStringLiteral("info"));
}

QString daColorare(int i)
{
    return risorsa(QStringLiteral("colora%1").arg(i + 1));
}

QCursor cursoreMano()
{
    const QString p = risorsa(QStringLiteral("cursore_mano"));
    if (p.isEmpty())
        return QCursor(Qt::PointingHandCursor);
    return ImmagineSvg::cursore(p, 32);
}

} // namespace Immagini
