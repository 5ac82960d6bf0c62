// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Cartelle.h"
#include "StatoBrolle.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

// A private settings root (XDG_DATA_HOME) with the folders made as at start-up,
// and Brolle's state as after start-up.  The failure reports are recorded.
struct AmbienteProva
{
    QTemporaryDir dati;
    QStringList avvisi;

    AmbienteProva()
    {
        qputenv("XDG_DATA_HOME", dati.path().toUtf8());
        Brolle::setAvvisoErrore([this](const QString& m) { avvisi << m; });
        QString errore;
        if (!Cartelle::PreparaCartelle(&errore))
            qFatal("%s", qPrintable(errore));
        Brolle::AvviaStato();
    }
    ~AmbienteProva() { Brolle::setAvvisoErrore({}); }

    QString cartella() const { return Brolle::CartellaImpostazioni(); }

    static QByteArray leggi(const QString& percorso)
    {
        QFile f(percorso);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static bool scrivi(const QString& percorso, const QByteArray& contenuto)
    {
        QDir().mkpath(QFileInfo(percorso).path());
        QFile f(percorso);
        return f.open(QIODevice::WriteOnly) && f.write(contenuto) == contenuto.size();
    }
};
