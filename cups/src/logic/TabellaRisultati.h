// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <array>

// The exercises done in this run: rows 1..500 of four texts (exercise title,
// level, right answers, wrong answers) and the current row NumeroEsercizi.
//
//   Starting an exercise (the menu):  iniziaEsercizio(title): NumeroEsercizi + 1,
//                                      title into column 0 of that row.
//   Ending a stretch at one level (the exercise window: level menu, automatic
//   level change, "Esci"):            chiudiLivello(level, right, wrong):
//                                      columns 1..3 of row NumeroEsercizi, then + 1.
//
// So row 0 is never used, the first results share the title's row, a row
// after a level change has no title and one empty row separates two exercises.
// The table has no room beyond row 500: once a write would need row 501 the
// table stops recording (registrazioneFermata()) until it is emptied, and
// NumeroEsercizi stays at 500; nothing else changes for the program.
//
// With the environment variable LURENA_RESULTS_LOG naming a file, every row
// is appended to it as it is completed (its four cells separated by tabs).
class TabellaRisultati
{
public:
    static constexpr int UltimaRiga = 500;
    using Riga = std::array<QString, 4>;

    int NumeroEsercizi = 0;

    // The cell of row r (0..500), column c (0..3); empty outside.
    QString cella(int r, int c) const;
    const Riga& riga(int r) const;

    // False (nothing written) once the table is full.
    bool iniziaEsercizio(const QString& titolo);
    bool chiudiLivello(int livello, long long esatti, int errati);

    // Empties every row and sets NumeroEsercizi to 0 (player switch).
    void svuota();
    bool registrazioneFermata() const { return m_fermata; }

private:
    std::array<Riga, UltimaRiga + 1> m_righe{};
    bool m_fermata = false;
};
