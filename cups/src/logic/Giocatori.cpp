// SPDX-License-Identifier: GPL-3.0-or-later
#include "Giocatori.h"

#include "StatoBrolle.h"

#include <QDir>

#include <algorithm>

namespace Giocatori {

bool nomeValido(const QString& nome, QString* motivo)
{
    QString perche;
    if (nome.trimmed().isEmpty())
        perche = QStringLiteral("Scrivi il nome del giocatore.");
    else if (nome.size() > LunghezzaMassima)
        perche = QStringLiteral("Il nome del giocatore può avere al massimo %1 caratteri.").arg(LunghezzaMassima);
    else if (nome.startsWith(u'.'))
        perche = QStringLiteral("Il nome del giocatore non può cominciare con un punto.");
    else if (std::any_of(nome.begin(), nome.end(), [](QChar c) {
                 return c == u'/' || c == u'\\' || c.category() == QChar::Other_Control;
             }))
        perche = QStringLiteral("Il nome del giocatore non può contenere / oppure \\ né caratteri di controllo.");
    if (perche.isEmpty())
        return true;
    if (motivo)
        *motivo = perche;
    return false;
}

QStringList elenco(bool maiuscolo)
{
    const QDir dir(Brolle::CartellaImpostazioni());
    QStringList nomi;
    for (const QString& file : dir.entryList({QStringLiteral("*.ini")}, QDir::Files | QDir::Hidden)) {
        const QString nome = file.chopped(4);
        if (!nomeValido(nome))
            continue;
        const bool doppio = std::any_of(nomi.begin(), nomi.end(), [&](const QString& n) {
            return n.compare(nome, Qt::CaseInsensitive) == 0;
        });
        if (!doppio)
            nomi << nome;
    }
    std::sort(nomi.begin(), nomi.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    if (maiuscolo)
        for (QString& n : nomi)
            n = n.toUpper();
    return nomi;
}

QString esistente(const QString& nome)
{
    for (const QString& n : elenco(false))
        if (n.compare(nome, Qt::CaseInsensitive) == 0)
            return n;
    return {};
}

bool cambia(const QString& nome, bool svuotaRisultati, QString* motivo)
{
    if (!nomeValido(nome, motivo))
        return false;
    const QString precedente = Brolle::Utente;
    Brolle::SalvaImpostazioni();
    Brolle::Utente = nome;
    Brolle::FileImpostazioni = Brolle::FilePerUtente(nome);
    Brolle::LeggiImpostazioni();
    if (svuotaRisultati && precedente.toLower() != nome.toLower())
        Brolle::EserciziEseguiti.svuota();
    return true;
}

bool nuovo(const QString& nome, QString* motivo)
{
    if (!nomeValido(nome, motivo))
        return false;
    const QString gia = esistente(nome);
    if (!gia.isEmpty())
        return cambia(gia, false, motivo);
    Brolle::Utente = nome;
    Brolle::FileImpostazioni = Brolle::FilePerUtente(nome);
    return true;
}

} // namespace Giocatori
