// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Brolla.h"
#include "Impostazioni.h"

#include <QString>

class RandomSource;

namespace Brolle {

// The sentences of "Vero - falso": a sentence about one cup and whether it is
// true.  Each builder writes only Frase, FraseFalsa and Oggetto; the cup and
// the colour table are read, never changed.  Frase is left without the final
// "."; FraseFalsa is 1 for a false sentence, 0 for a true one, and so the
// index of the right button (0 "Vero", 1 "Falso").
//
// Levels: 1 short phrases ("Latte"), 2 and 3 whole sentences about one
// attribute, 4 two short phrases joined by " e ", 5 two objects at once,
// 6 the colour and an object.  Random draws are taken in the order the
// builders need them, from the RandomSource given.
class FrasiVeroFalso
{
public:
    FrasiVeroFalso(const Brolla& brolla, const Impostazioni::Tabella& tabella, RandomSource& rnd)
        : m_brolla(brolla), m_tabella(tabella), m_rnd(rnd)
    {
    }

    QString Frase;
    int FraseFalsa = 0;
    int Oggetto = 1;

    // The builder of the level (1..6; anything else builds level 1).
    void ScriviFrase(int livello);
    void ScriviFrase1();
    void ScriviFrase2();
    void ScriviFrase3();
    void ScriviFrase4();
    void ScriviFrase5();
    void ScriviFrase6();

    // One phrase about Oggetto, true when FraseFalsa is 0 (returned and
    // written into Frase).
    QString ComponiFrase1();
    QString ComponiFrase2();
    QString ComponiFrase3();

    // Two objects X and Y (never colour or decoration); each sets FraseFalsa.
    void CiSonoEntrambi();
    void NonCeNeNe();
    void CeMaNon();
    void NonCeMa();
    // The colour and an object.
    void ColoreOggetti();

private:
    const Brolla& m_brolla;
    const Impostazioni::Tabella& m_tabella;
    RandomSource& m_rnd;

    bool presente(int oggetto) const { return m_brolla[oggetto] == 1; }
    QString parolaPropria() const;
    QString parolaAltra();
    QString componiParte(int tabella);
    // The one-attribute phrases of the first two kinds, which differ only in
    // their words for the colour and the decoration.
    QString componiSemplice(int tipo, const char* inizioColore, const char* const (&decorazioni)[3]);
    void dueOggetti(int* x, int* y);
};

} // namespace Brolle
