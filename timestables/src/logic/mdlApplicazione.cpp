// SPDX-License-Identifier: GPL-3.0-or-later
#include "mdlApplicazione.h"

#include "RandomSource.h"

#include <QDir>

mdlApplicazione& mdlApplicazione::instance()
{
    // A function-local static: built on the first call, and the same object afterwards.
    static mdlApplicazione m;
    return m;
}

void mdlApplicazione::Inizializza(const QString& cartellaCorrente)
{
    // Only these fields are reset; the tables, counts and waiting works keep their values.
    Modo = 1;
    TentativiRimasti = 1;
    TentativiConcessi = 1;
    NomeStudente.clear();
    PercorsoRegistro = QDir(cartellaCorrente).filePath(QStringLiteral("Numbolario.txt"));
}

void mdlApplicazione::AzzeraTabelle()
{
    TabellaScelta = 0;
    // All 11 slots are cleared, index 0 included.
    Tabelle.fill(0);
    Moltiplicatori.fill(0);
    Estratti.fill(0);
}

void mdlApplicazione::RiempiDiFila()
{
    // Multipliers 0..10 in order, so slot i holds i.
    for (int i = 0; i <= 10; ++i)
        Moltiplicatori[i] = i;
}

void mdlApplicazione::Mescola(int quale, RandomSource& rnd)
{
    // Only Estratti is cleared: a slot whose value is never drawn keeps what it held. Slot 0 is
    // never written. At most 10 values can be placed, so collocati reaches 11 only through the
    // draw counter, and every call makes exactly 50 draws.
    Estratti.fill(0);
    auto& dest = quale == 1 ? Moltiplicatori : Tabelle;
    int collocati = 0;
    int estrazioni = 0;
    int ultimo = 0;
    while (collocati < 11) {
        const int v = rnd.draw(10) + 1;
        if (v >= 1 && v <= 10 && Estratti[v] == 0) {
            ++ultimo;
            Estratti[v] = 1;
            dest[ultimo] = v;
            ++collocati;
        }
        ++estrazioni;
        if (estrazioni == 50)
            collocati = 11;
    }
}

void mdlApplicazione::PreparaTabella(int tabella)
{
    // Each preparation grants the full number of attempts again.
    TentativiRimasti = TentativiConcessi;
    Intestazione in;
    in.msg = MessaggioDisposizione(TentativiRimasti);
    // In Numerazione the rows stay empty and only the title carries the table number.
    if (Modo != Numerazione) {
        in.titolo1 = QStringLiteral("Metti il risultato ");
    } else {
        in.titolo1 = QStringLiteral("Scrivi la numerazione del ");
        in.titolo2 = QString::number(tabella);
    }
    for (int i = 0; i <= 10; ++i) {
        // Row 0 of a random list reads index 0 of both arrays, which Mescola never fills, so after
        // AzzeraTabelle it shows "0 x 0 = ".
        if (Modo == DiFila || Modo == ASalti)
            in.righe[i] = QStringLiteral("%1 x %2 = ").arg(tabella).arg(Moltiplicatori[i]);
        else if (Modo == ACaso)
            in.righe[i] = QStringLiteral("%1 x %2 = ").arg(Tabelle[i]).arg(Moltiplicatori[i]);
    }
    intestazione = in;
}

mdlApplicazione::Avvio mdlApplicazione::Avvia(bool lista, int tabella, RandomSource& rnd)
{
    // Without a name nothing is reset.
    if (NomeStudente.isEmpty())
        return Avvio::NomeMancante;
    AzzeraTabelle();
    // A grid skips the table setup, so the attempts are reset here instead of in PreparaTabella.
    if (!lista) {
        TentativiRimasti = TentativiConcessi;
        return Avvio::Griglia;
    }
    if (Modo == ACaso) {
        Mescola(2, rnd);
    } else if (tabella >= 0 && tabella <= 9) {
        for (int j = 1; j <= 10; ++j)
            Tabelle[j] = tabella + 1;
    }
    if (Modo == DiFila || Modo == Numerazione)
        RiempiDiFila();
    else if (Modo == ASalti || Modo == ACaso)
        Mescola(1, rnd);
    // ultimo is the last filled slot; outside ACaso every filled slot holds the same table, so
    // Tabelle[ultimo] is that table.
    int conta = 0;
    int ultimo = 0;
    for (int j = 1; j <= 10; ++j) {
        if (Tabelle[j] > 0) {
            ++conta;
            ultimo = j;
        }
    }
    if (conta == 0) // never in mode 4: a shuffle always places its first draw
        return Avvio::NessunaNumbola;
    if (Modo != ACaso) {
        TabellaScelta = Tabelle[ultimo];
        PreparaTabella(TabellaScelta);
    } else {
        // The argument is not used for the rows in this mode, which read Tabelle instead.
        PreparaTabella(1);
    }
    return Avvio::Lista;
}

QString mdlApplicazione::ParolaModo(int modo)
{
    switch (modo) {
    case 1:
        return QStringLiteral("Di fila ,");
    case 2:
        return QStringLiteral("A salti ,");
    case 3:
        return QStringLiteral("Numerazione ,");
    case 4:
        return QStringLiteral("A caso ,");
    default:
        return QString();
    }
}

QString mdlApplicazione::MessaggioDisposizione(int n)
{
    // Only n > 1 takes the plural, so 0 and negative counts read as singular.
    return n > 1 ? QStringLiteral("Hai a disposizione %1 tentativi").arg(n)
                 : QStringLiteral("Hai a disposizione %1 tentativo").arg(n);
}

QString mdlApplicazione::MessaggioRestanti(int n)
{
    return n > 1 ? QStringLiteral("... ti restano %1 tentativi").arg(n)
                 : QStringLiteral("... ti resta %1 tentativo").arg(n);
}

QString mdlApplicazione::MessaggioSuccesso(int usati)
{
    return usati == 1 ? QStringLiteral("AL PRIMO COLPO!!!") : QStringLiteral("In %1 tentativi").arg(usati);
}

bool mdlApplicazione::ChiudiTentativo(bool tutteGiuste, QString& msg, bool& riproviamo)
{
    if (tutteGiuste) {
        // The attempts used are the ones granted minus those left: granted 3 with 1 left gives "In
        // 2 tentativi".
        msg = MessaggioSuccesso(TentativiConcessi - TentativiRimasti);
    } else if (TentativiRimasti <= 0) {
        // riproviamo is only ever set to true here; the caller has to start it false.
        riproviamo = true;
        msg = QStringLiteral("Tentativi esauriti");
    } else {
        // Attempts are left: the work goes on and is not marked finished.
        msg = MessaggioRestanti(TentativiRimasti);
        return false;
    }
    // The finished marker replaces the count of attempts left.
    TentativiRimasti = LavoroFinito;
    return true;
}

QString mdlApplicazione::TempoUtilizzato(qint64 secondi)
{
    // Days are dropped and negatives are wrapped into 0..86399: 90061 gives "01:01:01" and -1
    // gives "23:59:59".
    qint64 s = secondi % 86400;
    if (s < 0)
        s += 86400;
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600, 2, 10, QLatin1Char('0'))
        .arg((s / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

int mdlApplicazione::MuoviManiTabella()
{
    // From phase 0 or 2 this gives 1, and from 1 it gives 2.
    FaseMani = FaseMani != 1 ? 1 : 2;
    return FaseMani;
}

int mdlApplicazione::MuoviManiGriglia()
{
    // The same flip as MuoviManiTabella: 1 becomes 2, and any other phase becomes 1.
    FaseMani = FaseMani == 1 ? 2 : 1;
    return FaseMani;
}

bool mdlApplicazione::RegistraLavoro(const RegistroLavori::Lavoro& lavoro, QString* errore)
{
    // Appended after any waiting works, so the order in which they were finished is kept.
    LavoriInAttesa.append(lavoro);
    return RegistraInAttesa(errore);
}

bool mdlApplicazione::RegistraInAttesa(QString* errore)
{
    if (LavoriInAttesa.isEmpty())
        return true;
    // All waiting works go in a single accoda call, which adds all of them or none, so on failure
    // the list stays whole for the next try.
    if (!RegistroLavori(PercorsoRegistro).accoda(LavoriInAttesa, errore))
        return false;
    LavoriInAttesa.clear();
    return true;
}
