// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QIODevice;

class EsercizioLista;
class EsercizioGriglia;

// The work register "Numbolario.txt": a plain run of 279-byte records in
// Windows-1252, with no header.  Each finished work is a run of records of one
// pupil, the last marked as the end of the work.  The file only grows until a
// teacher erases it whole.
class RegistroLavori
{
public:
    static constexpr int LunghezzaRecord = 279;
    static constexpr int LunghezzaStudente = 25;
    static constexpr int LunghezzaTesto = 250;
    // The 16-bit record number counts up to 32767.  A register never grows
    // past MassimoRecord records, room for the longest work (a grid with every
    // cell wrong, 139 records) begun at record 32767; readers look at no more
    // than that, so a bigger file (damaged, or not ours) costs no more time
    // nor memory than a full register.
    static constexpr int UltimoNumero = 32767;
    static constexpr int LavoroPiuLungo = 18 + 121;
    static constexpr int MassimoRecord = UltimoNumero + LavoroPiuLungo - 1;

    struct Record
    {
        int numeroRiga = 0;
        QString studente; // blanks trimmed
        QString testo;    // blanks trimmed
        bool fineLavoro = false;
    };

    // A work ready to append: the pupil's name and its text lines.
    struct Lavoro
    {
        QString studente;
        QStringList righe;
    };

    explicit RegistroLavori(const QString& percorso);
    QString percorso() const { return m_percorso; }

    // One record's bytes.  The record number is clamped to the 16-bit field.
    static QByteArray record(qint64 numero, const QString& studente, const QString& testo, bool fine);
    static Record leggiRecord(const QByteArray& bytes);

    // The lines of a finished list or grid work, as the window shows it.
    static Lavoro LavoroLista(const EsercizioLista& es, const QDate& data);
    static Lavoro LavoroGriglia(const EsercizioGriglia& es, const QDate& data);

    // Creates the file empty when it does not exist; an existing file is left
    // as it is.
    bool creaSeManca(QString* errore = nullptr) const;

    // Appends whole works after the last whole record (a broken tail is
    // overwritten).  All records are written in one go and checked; on any
    // failure, wherever it happens (a disk that fills up half-way through),
    // the file is put back exactly as it was, broken tail included, and
    // nothing is added.  A register that the works would take past
    // MassimoRecord records is full: nothing is written.
    bool accoda(const QList<Lavoro>& lavori, QString* errore = nullptr) const;
    bool accoda(const Lavoro& lavoro, QString* errore = nullptr) const { return accoda(QList<Lavoro>{lavoro}, errore); }

    // Every whole record in file order, at most MassimoRecord of them (the
    // file is created when missing).  oltre tells whether the file holds more.
    bool leggi(QList<Record>* records, QString* errore = nullptr, bool* oltre = nullptr) const;
    // The same records handed one by one to ognuno, reading the file a block
    // at a time: the memory used does not depend on the file's size.
    bool scorri(const std::function<void(const Record&)>& ognuno, QString* errore = nullptr,
                bool* oltre = nullptr) const;
    // The reading itself, on any open device (a file, or bytes in a QBuffer):
    // records from the device's current position up to dimensione bytes.
    static bool Scorri(QIODevice& dispositivo, qint64 dimensione, const std::function<void(const Record&)>& ognuno,
                       QString* errore = nullptr, bool* oltre = nullptr);

    // Deletes the file.  A file that does not exist counts as erased.
    bool cancella(QString* errore = nullptr) const;

    // The works text of the viewer for one pupil, or for all when the name is
    // "Proprio Tutti": each record's text on a line, each work closed by a
    // line of 56 dashes.
    static QString TestoLavori(const QList<Record>& records, const QString& nome);
    // The pupils' names in the order first met.
    static QStringList Studenti(const QList<Record>& records);
    // The viewer's two readings of the register, record by record.
    bool testoLavori(const QString& nome, QString* testo, QString* errore = nullptr, bool* oltre = nullptr) const;
    bool studenti(QStringList* nomi, QString* errore = nullptr, bool* oltre = nullptr) const;

    static QString tutti() { return QStringLiteral("Proprio Tutti"); }

private:
    QString m_percorso;
};
