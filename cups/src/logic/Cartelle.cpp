// SPDX-License-Identifier: GPL-3.0-or-later
#include "Cartelle.h"

#include "Cp1252.h"
#include "FileSicuro.h"
#include "ProgramFolder.h"

#include <QDir>
#include <QFileInfo>

namespace Cartelle {

QString radice()
{
    return ProgramFolder::settingsRoot();
}

QString cartellaProgramma()
{
    return ProgramFolder::findCaseInsensitive(radice(), QStringLiteral("Brolle"));
}

QString cartellaDati()
{
    return ProgramFolder::findCaseInsensitive(radice(), QStringLiteral("Brolle/dati"));
}

QString cartellaRisultati(const QString& utente)
{
    return ProgramFolder::findCaseInsensitive(cartellaDati(), utente);
}

bool EsisteCartella(const QString& percorso)
{
    if (percorso.isEmpty())
        return false;
    return QFileInfo::exists(percorso);
}

bool EsisteFile(const QString& percorso)
{
    if (percorso.isEmpty())
        return false;
    const QFileInfo fi(percorso);
    return fi.exists() && fi.isFile() && !fi.isHidden();
}

QByteArray testoLeggimi()
{
    const QStringList righe = {
        QStringLiteral("Questa cartella contiene i file delle impostazioni dei programmi di Lurena, "
                       "programmi liberi per la scuola primaria."),
        QStringLiteral(" "),
        QStringLiteral("Se qualche programma presenta problemi di funzionamento può essere utile "
                       "cancellare il file *.ini relativo al programma in quata cartella."),
        QStringLiteral(" "),
        QStringLiteral("Non cancellare questo file."),
    };
    QByteArray out;
    for (const QString& r : righe)
        out += Cp1252::encode(r) + "\r\n";
    return out;
}

bool CreaCartella(const QString& percorso, QString* errore)
{
    if (!QDir().mkpath(percorso)) {
        if (errore)
            *errore = QStringLiteral("Non riesco a creare la cartella %1.").arg(QDir::toNativeSeparators(percorso));
        return false;
    }
    const QString leggimi = radice() + QStringLiteral("/leggimi.txt");
    if (!scriviFileSicuro(leggimi, testoLeggimi())) {
        if (errore)
            *errore = QStringLiteral("Non riesco a scrivere il file %1.").arg(QDir::toNativeSeparators(leggimi));
        return false;
    }
    return true;
}

bool PreparaCartelle(QString* errore)
{
    if (!EsisteCartella(radice()) && !CreaCartella(radice(), errore))
        return false;
    if (!EsisteCartella(cartellaProgramma()) && !CreaCartella(cartellaProgramma(), errore))
        return false;
    if (!EsisteCartella(cartellaDati()) && !CreaCartella(cartellaDati(), errore))
        return false;
    return true;
}

} // namespace Cartelle
