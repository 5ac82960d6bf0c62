// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CupExerciseFrame.h"
#include "TrovaDifferenze.h"

#include <array>

class Scene;

// "Trova le differenze": a model cup (scene(), left) and a copy (scena2(),
// right) that differs from it in as many attributes as the level (1..4).
// The child picks the drawing of each differing attribute (Image1(i) stands
// for attribute i + 1); a right pick mends the copy.  When every difference
// is found the new-exercise button (Command1(0)) becomes usable.
//
// Scanning (modes 1-3): IndiceScansione walks the seven drawings in a ring
// (0..6, no test of enabled flags); Seleziona() judges the drawing under it;
// after the last difference it goes to 8, the new-exercise button, where the
// walk stands still until it is selected.  The window's ScanningController
// calls Avanti()/Indietro() (own tick and the keys) and Seleziona().
class FormEs8Logic : public CupExerciseFrame
{
    Q_OBJECT
public:
    static constexpr int NuovoEsercizio = 8;
    static inline const QString Istruzione =
        QStringLiteral("Clicca sui disegni in basso per rendere le brolle uguali.");

    explicit FormEs8Logic(QObject* parent = nullptr);

    Brolle::TrovaDifferenze Esercizio;
    bool NuovoAbilitato = false;      // Command1(0) enabled (mouse only)
    bool NuovoEvidenziato = false;    // Command1(0) carries the highlight (modes 1-3)
    int IndiceScansione = 0;          // 0..6 a drawing, 8 the new-exercise button
    // The frames around the drawings (Shape1): at most one is shown.
    std::array<bool, 7> Cornice{};

    void setScena2(Scene* scena) { m_scena2 = scena; }
    Scene* scena2() const { return m_scena2; }

    void GeneraEsercizio() override;
    void ImpostaColori();
    void ColoraPrimaBrolla();
    void ColoraSecondaBrolla();
    void ApriFileBrolle() override;

    // The mouse on drawing Index (mode 0, exercise not complete).
    void Image1_Click(int Index);
    // The new-exercise button (any mode, when usable).
    void Command1_Click0();
    // Scanning: the frame on IndiceScansione only; Avanti/Indietro step the
    // ring (nothing while on the new-exercise button); Seleziona judges.
    void ColoraSelezionato();
    void Avanti();
    void Indietro();
    void Seleziona();
    // Hover frames (mode 0 for the drawings; the bar hides them in any mode).
    void Image1_MouseMove(int Index);
    void NascondiCornici();

    std::function<void()> lasciaEventi;

signals:
    void statoCambiato();
    void cursoreAttesa(bool attesa);

private:
    bool giudica(int attributo); // true when right
    Scene* m_scena2 = nullptr;
};
