// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QSettings;

// The teacher's access to the works: the question shown above the code box,
// the code that answers it (both kept in the trainer's settings, never built
// in) and the count of tries of one opening of the login window.
class AccessoLavori
{
public:
    static QString codicePredefinito() { return QStringLiteral("74"); }
    static QString domandaPredefinita() { return QStringLiteral("Quanto fa 8 x 9 + 2 ?"); }
    // Asked instead when the code is not the default one and no question of
    // its own goes with it: the default question would lead to a wrong code.
    static QString domandaSemplice() { return QStringLiteral("Qual è il codice di accesso?"); }

    // Reads the code and the question from the settings (group "Accesso",
    // keys "Codice" and "Domanda"); missing keys give the defaults.  The
    // default question is shown only while the code is the default one.
    explicit AccessoLavori(QSettings& impostazioni);
    AccessoLavori(const QString& codice, const QString& domanda);

    QString domanda() const { return m_domanda; }

    enum class Esito { Aperto, Errato, Furbo };
    // One press of OK: from the fifth on the code is not even looked at.
    // The code must match exactly, every character and blank included.
    Esito prova(const QString& codice);
    int tentativo() const { return m_tentativo; }

private:
    QString m_codice;
    QString m_domanda;
    int m_tentativo = 1;
};
