// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <optional>

// A results file (.rpt): Windows-1252 text, one value per line, CR LF:
//   1  the player's name
//   2  the date line ("Data 14/12/2026")
//   3  the grid's row count with its header row (data rows + 1): " 3 "
//   then four lines per data row: exercise title, level, right, wrong
//   last: the note
// A file of R data rows has 4 + 4*R lines.
namespace FileRisultati {

using Riga = std::array<QString, 4>;

struct Dati
{
    QString utente;
    QString data;
    QList<Riga> righe;
    QString nota;
};

QByteArray scrivi(const Dati& dati);

// What a reading got, in file order; the fields not reached stay empty.
struct Lettura
{
    std::optional<QString> utente;  // line 1, leading blanks skipped
    std::optional<QString> data;    // line 2, leading blanks skipped
    std::optional<int> righeGriglia; // line 3: 1..32767 (the header row included)
    QList<Riga> righe;              // the data rows read whole (the last may be partial)
    std::optional<QString> nota;
    bool completa = false;          // false: the file ended early or line 3 is not a row count
};

Lettura leggi(const QByteArray& contenuto);

} // namespace FileRisultati
