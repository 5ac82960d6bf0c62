// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Brolla.h"

#include <QList>
#include <QRect>
#include <QStringList>

class RandomSource;

// "Indovina chi?" and "Elimina gli intrusi": a line-up of 2 to 12 cups,
// seven clues that describe one of them, and the frame a switch user moves
// over the cups.
namespace Brolle {

// Cups and columns of the line-up by level 1..5 (0 outside).
int NumeroBrolle(int livello);
int ColonneLivello(int livello);
// Place of cup i of the level's line-up, in twips of the window's design
// (rows top to bottom, columns left to right).  Empty outside the line-up.
QRect PostoBrolla(int livello, int i);

struct Schieramento
{
    int descritta = 0;       // index of the described cup
    QList<Brolla> brolle;    // every cup of the line-up, in index order
};
// Draws the described cup's index, then every cup in index order.  Nothing
// is shown until all are drawn, so the clues always fit what is shown.
Schieramento EstraiSchieramento(int numero, RandomSource& rnd);

// The clue about one attribute of the cup, as composed (no case, no ".").
QString Indizio(int attributo, const Brolla& b, const Impostazioni::Tabella& tabella);
// Every clue that can be composed about an attribute (1..7), one per value of
// it, with the colour words of tabella: the texts a window that lists the
// clues must find room for.
QStringList IndiziPossibili(int attributo, const Impostazioni::Tabella& tabella);
// A clue as the list shows it: in the text case of stileTesto ("maiuscolo" all
// in capitals, any other style in lower case with a capital first letter),
// followed by its full stop.
QString IndizioElencato(const QString& frase, const QString& stileTesto);

struct Indizi
{
    QStringList perAttributo; // entries 0..6: the clue about attribute 1..7; 7..9 empty
    QList<int> ordine;        // attributes in the order they are listed
    QString testo;            // the list: each clue in the text case, ".", CR LF
};
// The seven clues of the described cup, listed in random order.
Indizi ScriviIndizi(const Brolla& descritta, RandomSource& rnd,
                    const Impostazioni::Tabella& tabella, const QString& stileTesto);

// The moves of the selection frame over the cups shown (visibili[i]: cup i is
// shown).  Forward and back wrap and skip hidden cups; a row move stays in the
// frame's column, wraps, and does nothing at level 1 or when every cup of the
// column is hidden.  An index at or past the cups shown wraps to the start.
int Avanti(int indice, const QList<bool>& visibili);
int Indietro(int indice, const QList<bool>& visibili);
int RigaGiu(int indice, const QList<bool>& visibili, int colonne);
int RigaSu(int indice, const QList<bool>& visibili, int colonne);

// The pause between two clues read aloud in "Elimina gli intrusi": one
// automatic scanning pass over the cups standing plus three seconds, kept
// within a timer's range.
int RitmoLettura(int velocitaScansione, int brolleVisibili);

// A reading pace that can be changed at any moment without starting its
// count again: the window asks it on a steady tick whether a clue is due.
class CadenzaLettura
{
public:
    void avvia(qint64 adesso, int intervallo);
    void ferma() { m_attiva = false; }
    bool attiva() const { return m_attiva; }
    // A new interval; the time already counted stays counted.
    void imposta(int intervallo) { m_intervallo = intervallo; }
    int intervallo() const { return m_intervallo; }
    // True once per elapsed interval; the count then starts again.
    bool scaduta(qint64 adesso);

private:
    bool m_attiva = false;
    qint64 m_inizio = 0;
    int m_intervallo = 0;
};

} // namespace Brolle
