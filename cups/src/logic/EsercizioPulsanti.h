// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CupExerciseFrame.h"

#include <QString>

#include <array>
#include <functional>

class Scene;

// The answer step of the cup exercises that ask one sentence at a time and
// offer three buttons: 0 and 1 the two answers, 2 "next" ("Vero - falso",
// "Uguale - Diverso").  Widget-free: the window shows Label1, the buttons'
// enabled flags (Abilitato) and the highlight (IndiceScansione) whenever
// statoCambiato() is emitted, and speaks on parla().
//
// Mouse (input mode 0): Command1_Click(i).  Scanning and keys (modes 1-3):
// the window's ScanningController walks the highlight (hold choice 2, the
// usable choices are those with Abilitato set) and calls Seleziona(i) when
// the child selects; the logic moves the highlight itself (to "next" after
// a right answer, back to 0 for the next sentence) and emits evidenzia(i).
//
// A derived exercise gives RispostaAttesa() (the index of the right
// button), its GeneraEsercizio() (which ends with MostraFrase()), and may
// replace EsattaMouse() (FormEs2 completes the sentence).
class EsercizioPulsanti : public CupExerciseFrame
{
    Q_OBJECT
public:
    static constexpr int Avanti = 2;

    explicit EsercizioPulsanti(const Parametri& parametri, QObject* parent = nullptr);

    // --- window state the logic keeps --------------------------------------
    QString Label1;                          // the sentence on show
    std::array<bool, 3> Abilitato{true, true, false};
    int IndiceScansione = 0;                 // the highlighted button (modes 1-3)
    int ContaPremio = 0;                     // right answers since the last reward (0..9)

    // The activation's button step: in modes 1-3 the highlight on button 0.
    void PreparaPulsanti();

    // --- answers -----------------------------------------------------------
    // The mouse: acts only in input mode 0, and only on an enabled button.
    void Command1_Click(int Index);
    // Scanning and keys: the child selected button Index (the highlighted one).
    void Seleziona(int Index);

    // The sentence as shown: the case of the player's style, "." when punto,
    // into Label1; then the character stops and speaks it.
    void MostraFrase(const QString& testo, bool punto);

    // After ApriFileBrolle the window lets pending events run (set by the window).
    std::function<void()> lasciaEventi;

signals:
    void statoCambiato();              // Label1, Abilitato or IndiceScansione changed
    void evidenzia(int indice);        // the logic moved the highlight
    void parla(const QString& testo);  // StopAll, then Speak(PrefissoVoce + testo)

protected:
    virtual int RispostaAttesa() const = 0;
    // The right answer with the mouse (FormEs1's order by default).
    virtual void EsattaMouse(int Index);
    void EsattaScansione();
    void RispostaErrata();
    // ContaPremio + 1; at 10 back to 0 and the reward movie.
    void ContaPerPremio();
    // "next": reload after a reward, then GeneraEsercizio().
    void ProssimaFrase(bool scansione);
    // Buttons 0 and 1 on, 2 off (the start of every sentence).
    void ApriFrase();
};
