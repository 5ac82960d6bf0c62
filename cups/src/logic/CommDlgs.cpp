// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommDlgs.h"

#include "Cp1252.h"
#include "Rounding.h"

#include <QStringList>

namespace CommDlgs {

QString StringaDaByte(const QByteArray& byte)
{
    const int zero = byte.indexOf('\0');
    return Cp1252::decode(zero < 0 ? byte : byte.left(zero));
}

int PuntiFont(double punti)
{
    // The dialog gives tenths of a point; the applied size is rounded from them.
    return static_cast<int>(roundHalfEven(roundHalfEven(punti * 10) / 10.0));
}

QString FiltroQt(const QString& filtro)
{
    QStringList parti = filtro.split(QChar(0));
    QStringList out;
    for (int i = 0; i + 1 < parti.size(); i += 2) {
        const QString descr = parti[i];
        const QString schema = QString(parti[i + 1]).replace(u';', u' ');
        if (schema.isEmpty())
            continue;
        out << (descr.isEmpty() ? schema : QStringLiteral("%1 (%2)").arg(descr, schema));
    }
    return out.join(QStringLiteral(";;"));
}

} // namespace CommDlgs
