// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What an exercise's rules ask of the window they run in: the answer feedback
// (counter, status panel, sound) and the pause that keeps the window live.
class ExerciseHost
{
public:
    enum class Suono { Appartiene, NonAppartiene };

    virtual ~ExerciseHost() = default;

    // Esatti + 1, status panel 1 rewritten, the right-answer sound.
    virtual void rispostaEsatta(Suono suono) = 0;
    // Errati + 1, status panel 2 rewritten, SuonaNo.
    virtual void rispostaErrata() = 0;
    // Pausa: waits while window events go on being handled.  The caller checks
    // afterwards that it still exists and that its exercise is still current.
    virtual void pausa(double secondi) = 0;
};
