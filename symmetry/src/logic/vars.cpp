// SPDX-License-Identifier: GPL-3.0-or-later
#include "vars.h"

namespace vars {

QString GetFileExt(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.mid(dot + 1);
}

QString StripNull(QString& text)
{
    const qsizetype nul = text.indexOf(QChar(0));
    if (nul >= 0)
        text.truncate(nul);
    return text;
}

} // namespace vars
