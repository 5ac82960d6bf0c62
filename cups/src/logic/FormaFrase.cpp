// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormaFrase.h"

#include "Impostazioni.h"

namespace Brolle {

QString FormaFrase(const QString& testo, const QString& stileTesto)
{
    if (stileTesto == StiliTesto::Maiuscolo)
        return testo.toUpper();
    QString t = testo.toLower();
    if (t.isEmpty())
        return t;
    // The first character may be a pair of surrogates.
    const int primo = t.at(0).isHighSurrogate() && t.size() > 1 ? 2 : 1;
    return t.left(primo).toUpper() + t.mid(primo);
}

} // namespace Brolle
