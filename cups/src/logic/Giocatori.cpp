// SPDX-License-Identifier: GPL-3.0-or-later
#include "Giocatori.h"

#include "StatoBrolle.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>
#include <map>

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
    else if (!nome.isValidUtf16())
        perche = QStringLiteral("Il nome del giocatore contiene un carattere non valido.");
    else if (maiuscolo(nome).compare(nome, Qt::CaseInsensitive) != 0)
        // The lists show names in capitals and find the file from them.
        perche = QStringLiteral("Il nome del giocatore contiene una lettera che in maiuscolo cambia forma.");
    if (perche.isEmpty())
        return true;
    if (motivo)
        *motivo = perche;
    return false;
}

QString maiuscolo(const QString& nome)
{
    QList<uint> lettere = nome.toUcs4();
    for (uint& c : lettere)
        c = QChar::toUpper(char32_t(c));
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(lettere.constData()), lettere.size());
}

namespace {

// The list of the last reading, and what the settings folder looked like then.
struct ElencoLetto
{
    QString cartella;
    QDateTime modificata; // the folder's modification time when it was read
    bool valido = false;
    QStringList nomi;
};

// A folder's modification time changes with every file added, removed or
// renamed in it.  A folder whose time lies this close to the moment it was read may change
// again within the same tick of its file system's clock (two seconds on a
// FAT stick) without its times showing it: its list is not kept.
constexpr qint64 kMargineMs = 5000;

} // namespace

QStringList leggiElenco(const QString& cartella)
{
    // Case-folded name -> the name kept: one pass over the folder, no
    // sorting of the directory, no file looked at more than once.
    std::map<QString, QString> nomi;
    QDirIterator it(cartella, {QStringLiteral("*.ini")}, QDir::Files | QDir::Hidden);
    while (it.hasNext()) {
        const QString nome = it.nextFileInfo().fileName().chopped(4);
        if (!nomeValido(nome))
            continue;
        const auto [dove, nuovo] = nomi.try_emplace(nome.toCaseFolded(), nome);
        if (!nuovo && nome < dove->second)
            dove->second = nome;
    }
    QStringList elenco;
    elenco.reserve(qsizetype(nomi.size()));
    for (const auto& [chiave, nome] : nomi)
        elenco << nome;
    return elenco;
}

QStringList elenco(bool maiuscole)
{
    static ElencoLetto e;
    const QString cartella = Brolle::CartellaImpostazioni();
    const QFileInfo info(cartella);
    const QDateTime modificata = info.lastModified();
    if (!e.valido || e.cartella != cartella || e.modificata != modificata) {
        const QDateTime adesso = QDateTime::currentDateTime();
        e.nomi = leggiElenco(cartella);
        e.cartella = cartella;
        e.modificata = modificata;
        e.valido = modificata.msecsTo(adesso) > kMargineMs;
    }
    QStringList nomi = e.nomi;
    if (maiuscole)
        for (QString& n : nomi)
            n = maiuscolo(n);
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
