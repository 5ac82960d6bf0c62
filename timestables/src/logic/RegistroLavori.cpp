// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegistroLavori.h"

#include "Cp1252.h"
#include "EsercizioGriglia.h"
#include "EsercizioLista.h"
#include "Risposte.h"
#include "mdlApplicazione.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace {
QByteArray campo(const QString& text, int larghezza)
{
    QByteArray b = Cp1252::encode(text.left(larghezza));
    b = b.left(larghezza);
    b.append(QByteArray(larghezza - b.size(), ' '));
    return b;
}

QString riga(const QString& dataEtempo, const QDate& data)
{
    return data.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" tempo impiegato ") + dataEtempo;
}

// The reason of a file failure in Italian, with the system's own words after.
QString spiegaErrore(const QFile& f)
{
    QString perche;
    switch (f.error()) {
    case QFileDevice::OpenError:
        perche = QStringLiteral("il file non si può aprire né creare");
        break;
    case QFileDevice::WriteError:
        perche = QStringLiteral("la scrittura non è riuscita (il disco potrebbe essere pieno)");
        break;
    case QFileDevice::ReadError:
        perche = QStringLiteral("la lettura non è riuscita");
        break;
    case QFileDevice::RemoveError:
        perche = QStringLiteral("il file non si può cancellare");
        break;
    case QFileDevice::PermissionsError:
        perche = QStringLiteral("mancano i permessi");
        break;
    case QFileDevice::ResizeError:
        perche = QStringLiteral("la lunghezza del file non si può cambiare");
        break;
    case QFileDevice::PositionError:
        perche = QStringLiteral("posizione non valida nel file");
        break;
    default:
        perche = QStringLiteral("errore del file");
        break;
    }
    const QString sistema = f.errorString();
    return sistema.isEmpty() ? perche : perche + QStringLiteral(" (") + sistema + QLatin1Char(')');
}
} // namespace

RegistroLavori::RegistroLavori(const QString& percorso)
    : m_percorso(percorso)
{
}

QByteArray RegistroLavori::record(qint64 numero, const QString& studente, const QString& testo, bool fine)
{
    QByteArray r;
    r.reserve(LunghezzaRecord);
    const qint16 n = static_cast<qint16>(qBound(qint64(-32768), numero, qint64(32767)));
    char buf[2];
    qToLittleEndian<qint16>(n, buf);
    r.append(buf, 2);
    r.append(campo(studente, LunghezzaStudente));
    r.append(campo(testo, LunghezzaTesto));
    qToLittleEndian<qint16>(fine ? qint16(-1) : qint16(0), buf);
    r.append(buf, 2);
    return r;
}

RegistroLavori::Record RegistroLavori::leggiRecord(const QByteArray& b)
{
    Record r;
    if (b.size() < LunghezzaRecord)
        return r;
    r.numeroRiga = qFromLittleEndian<qint16>(b.constData());
    r.studente = Risposte::trimBlanks(Cp1252::decode(b.mid(2, LunghezzaStudente)));
    r.testo = Risposte::trimBlanks(Cp1252::decode(b.mid(27, LunghezzaTesto)));
    r.fineLavoro = qFromLittleEndian<qint16>(b.constData() + 277) == -1;
    return r;
}

RegistroLavori::Lavoro RegistroLavori::LavoroLista(const EsercizioLista& es, const QDate& data)
{
    Lavoro l;
    l.studente = es.m.NomeStudente;
    l.righe << es.m.NomeStudente;
    bool provato = false;
    for (const auto& r : es.righe) {
        l.righe << r.domanda + QLatin1Char('\t') + r.risposta + QLatin1Char('\t') + r.verdetto;
        if (Risposte::isNumero(r.risposta))
            provato = true;
    }
    l.righe << QStringLiteral("tentativi a disposizione %1 - ").arg(es.m.TentativiConcessi) + es.msg;
    l.righe << es.risp + (provato ? QString() : QStringLiteral(" - USCITO SENZA PROVARE"));
    l.righe << riga(es.tempo, data);
    return l;
}

RegistroLavori::Lavoro RegistroLavori::LavoroGriglia(const EsercizioGriglia& es, const QDate& data)
{
    Lavoro l;
    l.studente = es.m.NomeStudente;
    l.righe << es.m.NomeStudente;
    QString testa = QStringLiteral("..X...");
    for (int c = 0; c <= 9; ++c)
        testa += QStringLiteral("..%1.").arg(c);
    testa += QStringLiteral(".10.");
    l.righe << testa;
    bool provato = false;
    QStringList errori;
    for (int r = 0; r <= 10; ++r) {
        QString linea = r <= 9 ? QStringLiteral("..%1...").arg(r) : QStringLiteral("..10..");
        for (int c = 0; c <= 10; ++c) {
            const auto& cas = es.caselle[r * 11 + c];
            const QString t = Risposte::trimBlanks(cas.testo);
            if (Risposte::isNumero(cas.testo))
                provato = true;
            if (cas.grigia)
                linea += QStringLiteral(" __ ");
            else if (t.isEmpty())
                linea += QStringLiteral(" .. ");
            else if (Risposte::valore(cas.testo) < 10)
                linea += QStringLiteral("  ") + t + QLatin1Char(' ');
            else
                linea += QLatin1Char(' ') + t + QLatin1Char(' ');
            if (!cas.grigia && t != Risposte::trimBlanks(cas.tag))
                errori << cas.etichetta + QStringLiteral(" = ") + cas.testo + QLatin1Char('\t')
                              + QStringLiteral("Errore: era ") + cas.tag;
        }
        l.righe << linea;
    }
    if (!errori.isEmpty()) {
        l.righe << QStringLiteral("ERRORI") << QStringLiteral("Legenda: __ non richiesto, .. risultato non fornito");
        l.righe << errori;
    }
    l.righe << (es.m.Modo == mdlApplicazione::ASalti ? QStringLiteral("A SALTI   ") : QString())
                   + QStringLiteral("tentativi a disposizione %1 - ").arg(es.m.TentativiConcessi) + es.msg;
    l.righe << es.risp + (provato ? QString() : QStringLiteral(" - USCITO SENZA PROVARE"));
    l.righe << riga(es.tempo, data);
    return l;
}

bool RegistroLavori::creaSeManca(QString* errore) const
{
    QFile f(m_percorso);
    if (!f.open(QIODevice::ReadWrite)) { // creates it, never truncates
        if (errore)
            *errore = spiegaErrore(f);
        return false;
    }
    f.close();
    return true;
}

bool RegistroLavori::accoda(const QList<Lavoro>& lavori, QString* errore) const
{
    QFile f(m_percorso);
    auto fallito = [&](const QString& perche) {
        if (errore)
            *errore = perche;
        return false;
    };
    if (!f.open(QIODevice::ReadWrite))
        return fallito(spiegaErrore(f));
    const qint64 dimensione = f.size();
    if (dimensione < 0)
        return fallito(spiegaErrore(f));
    const qint64 conta = dimensione >= LunghezzaRecord ? dimensione / LunghezzaRecord : 0;

    // Every record of every work first, then one write.
    QByteArray dati;
    qint64 numero = conta;
    for (const Lavoro& l : lavori) {
        for (qsizetype i = 0; i < l.righe.size(); ++i) {
            ++numero;
            dati += record(numero, l.studente, l.righe.at(i), i == l.righe.size() - 1);
        }
    }
    if (dati.isEmpty())
        return true;

    const qint64 inizio = conta * LunghezzaRecord;
    bool ok = f.seek(inizio);
    if (ok)
        ok = f.write(dati) == dati.size();
    if (ok)
        ok = f.flush();
    QString perche;
    if (!ok)
        perche = spiegaErrore(f);
    if (ok && f.size() != inizio + dati.size()) {
        ok = false;
        perche = QStringLiteral("la lunghezza del file non è quella attesa");
    }
    if (!ok) {
        // Nothing half written stays behind.
        f.resize(dimensione);
        f.close();
        return fallito(perche.isEmpty() ? QStringLiteral("errore di scrittura") : perche);
    }
    f.close();
    if (f.error() != QFileDevice::NoError) {
        QFile g(m_percorso);
        g.resize(dimensione);
        return fallito(spiegaErrore(f));
    }
    return true;
}

bool RegistroLavori::leggi(QList<Record>* records, QString* errore) const
{
    records->clear();
    if (!creaSeManca(errore))
        return false;
    QFile f(m_percorso);
    if (!f.open(QIODevice::ReadOnly)) {
        if (errore)
            *errore = spiegaErrore(f);
        return false;
    }
    const qint64 conta = f.size() / LunghezzaRecord;
    for (qint64 n = 0; n < conta; ++n) {
        const QByteArray b = f.read(LunghezzaRecord);
        if (b.size() != LunghezzaRecord) {
            if (errore)
                *errore = spiegaErrore(f);
            records->clear();
            return false;
        }
        records->append(leggiRecord(b));
    }
    return true;
}

bool RegistroLavori::cancella(QString* errore) const
{
    QFile f(m_percorso);
    if (!f.exists() && !QFileInfo(m_percorso).isSymLink())
        return true;
    if (!f.remove()) {
        if (errore)
            *errore = spiegaErrore(f);
        return false;
    }
    return true;
}

QString RegistroLavori::TestoLavori(const QList<Record>& records, const QString& nome)
{
    QString t;
    const bool tuttiQuanti = nome == tutti();
    for (const Record& r : records) {
        if (tuttiQuanti || r.studente == nome) {
            t += r.testo + QStringLiteral("\r\n");
            if (r.fineLavoro)
                t += QString(56, QLatin1Char('-')) + QStringLiteral("\r\n");
        }
    }
    return t;
}

QStringList RegistroLavori::Studenti(const QList<Record>& records)
{
    QStringList nomi;
    for (const Record& r : records)
        if (!nomi.contains(r.studente))
            nomi << r.studente;
    return nomi;
}
