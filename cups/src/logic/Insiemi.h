// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Brolla.h"

class RandomSource;

// "Insiemi": a sentence names a set of cups by one clause (levels 1, 2) or
// two (levels 3, 4); each cup shown belongs to it or not, with equal chance.
namespace Brolle {

// "Attribute A has value V": V is 1 for the parts, a colour row 1..4 for the
// colour, 0..2 for the decoration.
struct Clausola
{
    int attributo = 0;
    int valore = 0;
    bool operator==(const Clausola&) const = default;
};

// The value a clause about this attribute states, drawn.
int ValoreClausola(int attributo, RandomSource& rnd);
// The first clause: any attribute.
Clausola PrimaClausola(RandomSource& rnd);
// The second clause: any attribute but the first clause's.
Clausola SecondaClausola(const Clausola& prima, RandomSource& rnd);

// The clause texts (no blank at either end).
// An attribute outside 1..7 gives an empty text.
QString ProposizioneAffermativa(const Clausola& c, const Impostazioni::Tabella& tabella);
QString ProposizioneNegativa(const Clausola& c, const Impostazioni::Tabella& tabella);

struct FraseInsiemi
{
    int livello = 0;
    Clausola prima;
    Clausola seconda; // levels 3 and 4
    QString frase;    // as composed: no case applied, no final "."
};

// Draws the clauses of the level and composes the sentence: 1 affirmative,
// 2 negative, 3 affirmative " e " affirmative, 4 negative " e " affirmative
// (the second clause in lower case).  Another level gives an empty sentence.
FraseInsiemi ScriviFrase(int livello, RandomSource& rnd, const Impostazioni::Tabella& tabella);

// Whether the cup fits the sentence of its level.
bool Appartiene(const FraseInsiemi& f, const Brolla& b);

// A cup drawn afresh: the seven attributes 0/1, then colour 1..4 and
// decoration 0..2 drawn again.
Brolla EstrazioneInsiemi(RandomSource& rnd);

struct BrollaInsiemi
{
    int nonAppartiene = 0; // 0: it belongs (answer "yes"), 1: it does not ("no")
    Brolla brolla;
};
// Draws whether the next cup belongs and a cup that agrees with it.  At the
// two-clause levels a cup that does not belong fails the second clause only,
// the first only, or both (level 3), or fails both, only the negative or
// only the affirmative clause (level 4), one chance in three each.
BrollaInsiemi GeneraBrolla(const FraseInsiemi& f, RandomSource& rnd);

} // namespace Brolle
