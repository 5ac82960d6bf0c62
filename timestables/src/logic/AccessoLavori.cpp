// SPDX-License-Identifier: GPL-3.0-or-later
#include "AccessoLavori.h"

#include <QSettings>

AccessoLavori::AccessoLavori(QSettings& s)
{
    s.beginGroup(QStringLiteral("Accesso"));
    m_codice = s.value(QStringLiteral("Codice"), codicePredefinito()).toString();
    m_domanda = s.value(QStringLiteral("Domanda"), domandaPredefinita()).toString();
    s.endGroup();
    *this = AccessoLavori(m_codice, m_domanda);
}

AccessoLavori::AccessoLavori(const QString& codice, const QString& domanda)
    : m_codice(codice)
    , m_domanda(domanda)
{
    if (m_codice != codicePredefinito() && (m_domanda.trimmed().isEmpty() || m_domanda == domandaPredefinita()))
        m_domanda = domandaSemplice();
}

AccessoLavori::Esito AccessoLavori::prova(const QString& codice)
{
    if (m_tentativo >= 5)
        return Esito::Furbo;
    if (codice != m_codice) {
        ++m_tentativo;
        return Esito::Errato;
    }
    return Esito::Aperto;
}
