// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "EsercizioGriglia.h"
#include "EsercizioLista.h"
#include "RandomSource.h"
#include "RegistroLavori.h"
#include "mdlApplicazione.h"

#include <QFile>
#include <QtTest>

// Shared steps of the trainer's tests: works played through the real rules.
namespace Aiuti {

inline QByteArray fixture(const QString& name)
{
    // The fixture folder comes from the environment variable LURENA_FIXTURES; a file that cannot
    // be opened aborts the whole test run.
    QFile f(qEnvironmentVariable("LURENA_FIXTURES") + QLatin1Char('/') + name);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return f.readAll();
}

// The trainer as at start, with the pupil "Ada" and the given way of asking.
inline void allieva(mdlApplicazione& m, int modo)
{
    // With "/tmp" as the folder, PercorsoRegistro becomes "/tmp/Numbolario.txt".
    m.Inizializza(QStringLiteral("/tmp"));
    m.NomeStudente = QStringLiteral("Ada");
    m.Modo = modo;
}

inline QDateTime t0()
{
    // A fixed starting moment, so every elapsed time in these works is the same from run to run.
    return QDateTime(QDate(2025, 3, 5), QTime(10, 0, 0));
}

// A list work, table 7 in order, two attempts, ending with one row wrong.
inline RegistroLavori::Lavoro listaConErrori(mdlApplicazione& m)
{
    // Resetting to a fresh object first keeps any state from an earlier test out of this work.
    m = mdlApplicazione();
    m.Inizializza(QStringLiteral("/tmp"));
    m.NomeStudente = QStringLiteral("Giulia");
    m.TentativiConcessi = 2;
    RandomSource rnd(1);
    // Button 6 is table 7, asked in order because the mode is left at 1.
    if (m.Avvia(true, 6, rnd) != mdlApplicazione::Avvio::Lista)
        qFatal("no list");
    EsercizioLista es(m);
    es.AvviaOrologio(t0());
    // Row 7 "48" is wrong (7 x 7 = 49) and the empty row 10 reads as 99 instead of 70, so with one
    // attempt left the check goes on.
    const char* prima[11] = {"0", "7", "14", "21", "28", "35", "42", "48", "56", "63", ""};
    for (int i = 0; i < 11; ++i)
        es.righe[i].risposta = QString::fromLatin1(prima[i]);
    es.SegnaTempo(t0().addSecs(100));
    if (es.ControllaTabella() != EsercizioLista::Esito::Continua)
        qFatal("first check should go on");
    // Row 7 is corrected, but 69 is still not 70; with no attempt left the work ends with one row
    // wrong.
    es.righe[7].risposta = QStringLiteral("49");
    es.righe[10].risposta = QStringLiteral("69");
    es.SegnaTempo(t0().addSecs(207));
    if (es.ControllaTabella() != EsercizioLista::Esito::Finito)
        qFatal("second check should end");
    return RegistroLavori::LavoroLista(es, QDate(2025, 3, 5));
}

// A list work, table 3 in order, everything right at once.
inline RegistroLavori::Lavoro listaGiusta(mdlApplicazione& m)
{
    m = mdlApplicazione();
    m.Inizializza(QStringLiteral("/tmp"));
    // A 33-character name, longer than the register's 25-character pupil field.
    m.NomeStudente = QStringLiteral("Nicolò Bianchi-Rossi di Montelupo");
    RandomSource rnd(1);
    m.Avvia(true, 2, rnd);
    EsercizioLista es(m);
    es.AvviaOrologio(t0());
    for (int i = 0; i < 11; ++i)
        es.righe[i].risposta = QString::number(3 * i);
    // All three still count as right: "012" reads 12, " 15 " is trimmed to 15, and "18.5" rounds
    // half to even to 18.
    es.righe[4].risposta = QStringLiteral("012");
    es.righe[5].risposta = QStringLiteral(" 15 ");
    es.righe[6].risposta = QStringLiteral("18.5");
    es.SegnaTempo(t0().addSecs(59));
    if (es.ControllaTabella() != EsercizioLista::Esito::Finito)
        qFatal("check should end");
    return RegistroLavori::LavoroLista(es, QDate(2025, 2, 28));
}

// Scripted draws that grey the cells 1..40 of a grid "a salti".
inline QList<double> grigie1a40()
{
    QList<double> v;
    // Since 7 and 40 share no factor, the first 40 draws use each k = 0..39 exactly once, each as
    // (k + 0.5) / 120; the last 10 repeat some of them.
    for (int i = 0; i < 50; ++i)
        v << ((i * 7) % 40 + 0.5) / 120.0;
    return v;
}

inline RegistroLavori::Lavoro grigliaGiusta(mdlApplicazione& m)
{
    m = mdlApplicazione();
    m.Inizializza(QStringLiteral("/tmp"));
    m.NomeStudente = QStringLiteral("Marco");
    m.Modo = mdlApplicazione::ASalti;
    RandomSource rnd(1);
    m.Avvia(false, -1, rnd);
    EsercizioGriglia es(m);
    rnd.script(grigie1a40());
    es.AvviaOrologio(t0(), rnd);
    // Each cell that is not grey gets exactly its expected text; grey cells are left as they are.
    for (int i = 0; i < 121; ++i)
        if (!es.caselle[i].grigia)
            es.caselle[i].testo = es.caselle[i].tag;
    // 12 minutes and 5 seconds after the start.
    es.SegnaTempo(t0().addSecs(12 * 60 + 5));
    if (es.GrigliaControlla() != EsercizioGriglia::Esito::Finito)
        qFatal("check should end");
    return RegistroLavori::LavoroGriglia(es, QDate(2025, 1, 10));
}

inline RegistroLavori::Lavoro grigliaConErrori(mdlApplicazione& m)
{
    m = mdlApplicazione();
    m.Inizializza(QStringLiteral("/tmp"));
    m.NomeStudente = QStringLiteral("Sara");
    RandomSource rnd(1);
    // Mode 1 and no scripted draws, so the grey cells come from the generator seeded with 1.
    m.Avvia(false, -1, rnd);
    EsercizioGriglia es(m);
    es.AvviaOrologio(t0(), rnd);
    for (int i = 0; i < 121; ++i)
        es.caselle[i].testo = es.caselle[i].tag;
    // The answers are compared as trimmed text: blanks around " 2 " and " 99 " are ignored, while
    // a leading zero or an empty cell is not.
    es.caselle[18].testo = QStringLiteral("07");
    es.caselle[13].testo = QStringLiteral(" 2 ");
    es.caselle[50].testo.clear();
    es.caselle[120].testo = QStringLiteral(" 99 ");
    es.SegnaTempo(t0().addSecs(20 * 60));
    if (es.GrigliaControlla() != EsercizioGriglia::Esito::Finito)
        qFatal("check should end");
    return RegistroLavori::LavoroGriglia(es, QDate(2025, 1, 11));
}

} // namespace Aiuti
