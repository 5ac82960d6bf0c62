// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TabellaRisultati.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <optional>

class QIODevice;

// A results file (.rpt): Windows-1252 text, one value per line, CR LF:
//   1  the player's name
//   2  the date line ("Data 14/12/2026")
//   3  the grid's row count with its header row (data rows + 1): " 3 "
//   then four lines per data row: exercise title, level, right, wrong
//   last: the note
// A file of R data rows has 4 + 4*R lines.  A file holds at most the results
// table's 500 rows, and no line is longer than LunghezzaMassimaRiga bytes (the
// writer cuts a longer value, and turns a line break inside one into a blank).
namespace FileRisultati {

using Riga = std::array<QString, 4>;

constexpr int MassimoRighe = TabellaRisultati::UltimaRiga; // data rows
constexpr int LunghezzaMassimaRiga = 1024;

struct Dati
{
    QString utente;
    QString data;
    QList<Riga> righe; // the first MassimoRighe are written
    QString nota;
};

QByteArray scrivi(const Dati& dati);

// What a reading got, in file order; the fields not reached stay empty.  The
// file is read one line at a time, and no further than the results table
// reaches: a row count above MassimoRighe + 1 gives the first MassimoRighe
// rows and an incomplete reading.
struct Lettura
{
    std::optional<QString> utente;  // line 1, leading blanks skipped
    std::optional<QString> data;    // line 2, leading blanks skipped
    std::optional<int> righeGriglia; // the grid's rows from line 3 (header row included): 1..MassimoRighe + 1
    QList<Riga> righe;              // the data rows read whole (the last may be partial)
    std::optional<QString> nota;
    // false: the file ended early, a line was too long, line 3 is not a row
    // count, or the file has more rows than the table
    bool completa = false;
};

// Reads the device from where it stands.
Lettura leggi(QIODevice& file);
Lettura leggi(const QByteArray& contenuto);

} // namespace FileRisultati
