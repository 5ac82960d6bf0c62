// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Brolla.h"

#include <QString>

#include <array>

class RandomSource;

namespace Brolle {

// The pair of cups of "Uguale - Diverso" and its sentences.  A pair is two
// cups that agree or differ in each attribute at random; a sentence speaks of
// one attribute and is completed by the answer "uguale" (button 0) or
// "diverso" (button 1).  RispostaGiusta is the index of the word that
// completes it truthfully.
class UgualeDiverso
{
public:
    explicit UgualeDiverso(RandomSource& rnd) : m_rnd(rnd) {}

    std::array<Brolla, 2> Attributi;      // cup 0 on the left, cup 1 on the right
    std::array<int, NumeroAttributi + 1> Differenze{}; // 1..7: 1 where the cups differ
    int Oggetto = 1;
    QString InizioFrase;
    QString Frase;
    int RispostaGiusta = 0;

    // New difference flags (one per attribute, 1..7), then cup 0 drawn at
    // random, then cup 1 taking cup 0's value where the flag is 0 and
    // another value of the attribute's range where it is 1.
    void EstraiCoppia();

    // The sentence of the level: 1 affirmative, 2 negative, 3 either (a
    // negative one when the integer part of random x 10 is odd).
    void ScriviFrase(int livello);
    void ScriviFrase1();
    void ScriviFrase2();
    void ScriviFrase3();
    void ComponiFrasePositiva();
    void ComponiFraseNegativa();

    // The phrases, exactly as shown (no blank at the end).
    static QString FrasePositiva(int oggetto);
    static QString FraseNegativa(int oggetto);
    // The sentence completed by the answer word, as the window shows it.
    static QString Completa(const QString& frase, const QString& parola) { return frase + QLatin1Char(' ') + parola; }

private:
    RandomSource& m_rnd;
};

} // namespace Brolle
