// SPDX-License-Identifier: GPL-3.0-or-later
// The check of a player's name: the input's bytes are the name (two bytes a
// character).  A name the check accepts names a settings file directly in the
// settings folder and a results folder directly in the results folder; saved,
// the player is listed under that name, and found again from the capitals
// that the lists show.  A name refused comes with a reason.
#include "Cartelle.h"
#include "FuzzSupport.h"
#include "Giocatori.h"
#include "StatoBrolle.h"

#include <QDir>
#include <QFileInfo>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::init();
    static const QString cartella = [] {
        const QString root = FuzzSupport::file(QStringLiteral("dati"));
        QDir().mkpath(root);
        qputenv("XDG_DATA_HOME", QFile::encodeName(root));
        Cartelle::PreparaCartelle();
        return QDir::cleanPath(Brolle::CartellaImpostazioni());
    }();
    const QString nome(reinterpret_cast<const QChar*>(data), qsizetype(size / 2));
    QString motivo;
    if (!Giocatori::nomeValido(nome, &motivo)) {
        if (motivo.isEmpty())
            abort();
        return 0;
    }
    const QString file = Brolle::FilePerUtente(nome);
    const QFileInfo info(file);
    if (QDir::cleanPath(info.absolutePath()) != cartella || info.fileName() != nome + QStringLiteral(".ini"))
        abort();
    const QString risultati = QDir::cleanPath(Cartelle::cartellaRisultati(nome));
    if (QFileInfo(risultati).absolutePath() != QDir::cleanPath(Cartelle::cartellaDati()))
        abort();

    // Saved, listed, found again.
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        abort();
    f.close();
    const QStringList elenco = Giocatori::leggiElenco(cartella);
    const bool trovato = elenco == QStringList{nome};
    const QString maiuscolo = Giocatori::maiuscolo(nome);
    const bool ritrovato = Brolle::FilePerUtente(maiuscolo) == file && Giocatori::esistente(maiuscolo) == nome
                           && Giocatori::elenco(true) == QStringList{maiuscolo};
    QFile::remove(file);
    if (!trovato || !ritrovato)
        abort();
    return 0;
}
