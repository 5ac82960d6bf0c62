// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegistroLavori.h"

#include "Cp1252.h"
#include "EsercizioGriglia.h"
#include "EsercizioLista.h"
#include "Risposte.h"
#include "mdlApplicazione.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QtEndian>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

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

// Why a file operation on the register failed, in plain words for the
// teacher (never the system's own message, which is in English).
enum class Operazione { Apertura, Lettura, Scrittura, Cancellazione };

QString spiegaErrore(const QFile& f, Operazione op)
{
    const QFileInfo info(f.fileName());
    if (info.isDir())
        return QStringLiteral("al posto del registro c'è una cartella con lo stesso nome");
    if (op == Operazione::Cancellazione)
        return QStringLiteral("il registro non si può cancellare (la cartella non permette di togliere file)");
    if (!info.exists()) {
        const QFileInfo cartella(info.absolutePath());
        if (!cartella.isDir())
            return QStringLiteral("la cartella del registro non esiste");
        if (!cartella.isWritable())
            return QStringLiteral("nella cartella del registro non si possono creare file");
        return QStringLiteral("il registro non si può creare");
    }
    if (op != Operazione::Lettura && !info.isWritable())
        return QStringLiteral("il registro è di sola lettura");
    if (op == Operazione::Lettura && !info.isReadable())
        return QStringLiteral("il registro non si può leggere (mancano i permessi)");
    switch (op) {
    case Operazione::Apertura:
        return QStringLiteral("il registro non si può aprire");
    case Operazione::Lettura:
        return QStringLiteral("la lettura del registro non è riuscita");
    default:
        return QStringLiteral("la scrittura non è riuscita: il disco potrebbe essere pieno");
    }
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
        // A register that exists and can be read is enough for the readers.
        if (QFileInfo(m_percorso).isFile())
            return true;
        if (errore)
            *errore = spiegaErrore(f, Operazione::Apertura);
        return false;
    }
    f.close();
    return true;
}

bool RegistroLavori::accoda(const QList<Lavoro>& lavori, QString* errore) const
{
    auto fallito = [&](const QString& perche) {
        if (errore)
            *errore = perche;
        return false;
    };
    // Unbuffered: every write goes to the file at once, so a failure is seen
    // where it happens and no buffered rest stands in the way of the repair.
    QFile f(m_percorso);
    if (!f.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        return fallito(spiegaErrore(f, Operazione::Apertura));
    const qint64 dimensione = f.size();
    if (dimensione < 0)
        return fallito(spiegaErrore(f, Operazione::Lettura));
    const qint64 conta = dimensione >= LunghezzaRecord ? dimensione / LunghezzaRecord : 0;

    qint64 quanti = 0;
    for (const Lavoro& l : lavori)
        quanti += l.righe.size();
    if (quanti == 0)
        return true;
    if (conta + quanti > MassimoRecord)
        return fallito(QStringLiteral("il registro è pieno: l'insegnante deve stampare i lavori e poi cancellare il registro"));

    // Every record of every work first, then one write.
    QByteArray dati;
    dati.reserve(quanti * LunghezzaRecord);
    qint64 numero = conta;
    for (const Lavoro& l : lavori) {
        for (qsizetype i = 0; i < l.righe.size(); ++i) {
            ++numero;
            dati += record(numero, l.studente, l.righe.at(i), i == l.righe.size() - 1);
        }
    }

    // The broken tail that the work overwrites, kept to be put back.
    const qint64 inizio = conta * LunghezzaRecord;
    QByteArray coda;
    if (dimensione > inizio) {
        if (!f.seek(inizio))
            return fallito(spiegaErrore(f, Operazione::Lettura));
        coda = f.read(dimensione - inizio);
        if (coda.size() != dimensione - inizio)
            return fallito(spiegaErrore(f, Operazione::Lettura));
    }

    bool ok = f.seek(inizio) && f.write(dati) == dati.size();
#ifdef Q_OS_UNIX
    // A network share or a USB stick may only refuse the data here.
    if (ok)
        ok = ::fsync(f.handle()) == 0;
#endif
    if (ok)
        ok = f.size() == inizio + dati.size();
    if (ok) {
        f.close();
        return true;
    }

    // Put the file back as it was: cut to its former size, then the broken
    // tail rewritten in place (within the old size, so it needs no new room).
    const QString perche = spiegaErrore(f, Operazione::Scrittura);
    bool riparato = f.resize(dimensione);
    if (riparato && !coda.isEmpty())
        riparato = f.seek(inizio) && f.write(coda) == coda.size();
    f.close();
    if (!riparato)
        return fallito(perche + QStringLiteral("; inoltre il registro potrebbe essere rimasto danneggiato"));
    return fallito(perche);
}

namespace {
using Grezzo = std::function<void(const char*)>;

// Hands each whole record's 279 bytes to ognuno, a block of records at a time.
bool scorriGrezzo(QIODevice& dispositivo, qint64 dimensione, const Grezzo& ognuno, QString* errore, bool* oltre)
{
    constexpr qint64 L = RegistroLavori::LunghezzaRecord;
    const qint64 conta = dimensione >= L ? dimensione / L : 0;
    const qint64 daLeggere = qMin<qint64>(conta, RegistroLavori::MassimoRecord);
    if (oltre)
        *oltre = conta > daLeggere;
    constexpr qint64 PerBlocco = 256;
    QByteArray blocco;
    for (qint64 letti = 0; letti < daLeggere;) {
        const qint64 n = qMin(PerBlocco, daLeggere - letti);
        blocco.resize(n * L);
        if (dispositivo.read(blocco.data(), blocco.size()) != blocco.size()) {
            if (errore)
                *errore = QStringLiteral("la lettura del registro non è riuscita");
            return false;
        }
        for (qint64 i = 0; i < n; ++i)
            ognuno(blocco.constData() + i * L);
        letti += n;
    }
    return true;
}

bool scorriFile(const RegistroLavori& reg, const Grezzo& ognuno, QString* errore, bool* oltre)
{
    if (oltre)
        *oltre = false;
    if (!reg.creaSeManca(errore))
        return false;
    QFile f(reg.percorso());
    if (!f.open(QIODevice::ReadOnly)) {
        if (errore)
            *errore = spiegaErrore(f, Operazione::Lettura);
        return false;
    }
    return scorriGrezzo(f, f.size(), ognuno, errore, oltre);
}

QString studenteDi(const char* r)
{
    return Risposte::trimBlanks(Cp1252::decode(QByteArray::fromRawData(r + 2, RegistroLavori::LunghezzaStudente)));
}
} // namespace

bool RegistroLavori::Scorri(QIODevice& dispositivo, qint64 dimensione,
                            const std::function<void(const Record&)>& ognuno, QString* errore, bool* oltre)
{
    return scorriGrezzo(
        dispositivo, dimensione,
        [&ognuno](const char* r) { ognuno(leggiRecord(QByteArray::fromRawData(r, LunghezzaRecord))); }, errore,
        oltre);
}

bool RegistroLavori::scorri(const std::function<void(const Record&)>& ognuno, QString* errore, bool* oltre) const
{
    return scorriFile(
        *this, [&ognuno](const char* r) { ognuno(leggiRecord(QByteArray::fromRawData(r, LunghezzaRecord))); },
        errore, oltre);
}

bool RegistroLavori::leggi(QList<Record>* records, QString* errore, bool* oltre) const
{
    records->clear();
    if (!scorri([records](const Record& r) { records->append(r); }, errore, oltre)) {
        records->clear();
        return false;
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
            *errore = spiegaErrore(f, Operazione::Cancellazione);
        return false;
    }
    return true;
}

namespace {
// The works text, built record by record.
class Testo
{
public:
    explicit Testo(const QString& nome)
        : m_nome(nome)
        , m_tutti(nome == RegistroLavori::tutti())
    {
    }
    void aggiungi(const RegistroLavori::Record& r)
    {
        if (!m_tutti && r.studente != m_nome)
            return;
        t += r.testo;
        t += QLatin1String("\r\n");
        if (r.fineLavoro) {
            t += QString(56, QLatin1Char('-'));
            t += QLatin1String("\r\n");
        }
    }
    QString t;

private:
    QString m_nome;
    bool m_tutti;
};

// The pupils' names in one pass: a set says at once whether a name was met.
class Nomi
{
public:
    void aggiungi(const QString& nome)
    {
        if (!m_visti.contains(nome)) {
            m_visti.insert(nome);
            elenco << nome;
        }
    }
    QStringList elenco;

private:
    QSet<QString> m_visti;
};
} // namespace

QString RegistroLavori::TestoLavori(const QList<Record>& records, const QString& nome)
{
    Testo t(nome);
    for (const Record& r : records)
        t.aggiungi(r);
    return t.t;
}

QStringList RegistroLavori::Studenti(const QList<Record>& records)
{
    Nomi n;
    for (const Record& r : records)
        n.aggiungi(r.studente);
    return n.elenco;
}

bool RegistroLavori::testoLavori(const QString& nome, QString* testo, QString* errore, bool* oltre) const
{
    // Only the records shown have their text decoded.
    Testo t(nome);
    const bool tuttiQuanti = nome == tutti();
    const bool ok = scorriFile(
        *this,
        [&](const char* r) {
            if (tuttiQuanti || studenteDi(r) == nome)
                t.aggiungi(leggiRecord(QByteArray::fromRawData(r, LunghezzaRecord)));
        },
        errore, oltre);
    *testo = ok ? t.t : QString();
    return ok;
}

bool RegistroLavori::studenti(QStringList* nomi, QString* errore, bool* oltre) const
{
    // A name's bytes already met need no decoding (the same name may come
    // with other bytes only in a damaged file: the decoded set decides).
    QSet<QByteArray> grezziVisti;
    Nomi n;
    const bool ok = scorriFile(
        *this,
        [&](const char* r) {
            const QByteArray grezzo = QByteArray::fromRawData(r + 2, LunghezzaStudente);
            if (grezziVisti.contains(grezzo))
                return;
            grezziVisti.insert(QByteArray(grezzo.constData(), grezzo.size()));
            n.aggiungi(studenteDi(r));
        },
        errore, oltre);
    *nomi = ok ? n.elenco : QStringList();
    return ok;
}
