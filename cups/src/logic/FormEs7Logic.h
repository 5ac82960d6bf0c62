// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CupExerciseFrame.h"
#include "IndovinaChi.h"

#include <functional>

class Scene;

// "Indovina chi?" (pick the described cup) and, with intrusi, "Elimina gli
// intrusi" (remove every other cup).  Widget-free: the window lays the
// NumeroBrolle() cups on their places, shows Visibile, the frame
// (Riquadro, on IndiceScansione) and the next button (NuovoAbilitato with
// the mouse, NuovoEvidenziato in modes 1-3) whenever statoCambiato() is
// emitted, and speaks on parla().
class FormEs7Logic : public CupExerciseFrame
{
    Q_OBJECT
public:
    static inline const QString IstruzioneIndovina =
        QStringLiteral("Trova la brolla che possiede tutte le caratteristiche");
    static inline const QString IstruzioneIntrusi =
        QStringLiteral("Elimina le brolle che non possiedono tutte le caratteristiche");

    explicit FormEs7Logic(bool intrusi, QObject* parent = nullptr);
    bool intrusi() const { return m_intrusi; }

    // The twelve cup movies; the first NumeroBrolle() are in use.
    void setScene(const QList<Scene*>& scene) { m_scene = scene; }

    int NumeroBrolle() const { return Brolle::NumeroBrolle(LivelloCorrente); }
    Brolle::Schieramento Schieramento;
    Brolle::Indizi Indizi;
    QList<bool> Visibile;            // per cup in use: still shown
    int IndiceScansione = 0;
    bool Riquadro = false;           // the frame is shown (on IndiceScansione)
    bool RiquadroSuDescritta = false; // the solved mark on the described cup
    bool NuovoAbilitato = false;
    bool NuovoEvidenziato = false;
    int BrolleEliminate = 0;
    int IndiceLettura = 0;

    void GeneraEsercizio() override;
    // The mouse on cup Index (mode 0).
    void FSCommand(int Index);
    // Modes 1-3: the cup under the frame is chosen.
    void Scegli();
    // The selection key while next is highlighted, or the mouse's next button:
    // the clown into the cups (pagliaccio()), then a new exercise.
    void ProssimoEsercizio();
    void Command1_Click0();
    // The frame's moves (nothing once next is highlighted).
    void Avanti();
    void Indietro();
    void RigaGiu();
    void RigaSu();
    // The agent reads the clue of icon Index (attribute Index + 1).
    void Image1_Click(int Index);

    // The clue reader.  lettura is on while the clues are read by themselves;
    // Passo(adesso) is the window's steady 100 ms tick: in "Elimina gli
    // intrusi" it first sets the pace from the cups standing, then reads the
    // next clue when due.  The pace of "Indovina chi?" is 4000 ms.
    static constexpr int RitmoIndovina = 4000;
    Brolle::CadenzaLettura Cadenza;
    void Passo(qint64 adesso);
    // The reader's clock in ms: orologio when set (tests), else the wall clock.
    std::function<qint64()> orologio;
    qint64 adesso() const;

    std::function<void()> lasciaEventi;

signals:
    void statoCambiato();
    void parla(const QString& testo);
    void ferma();                    // the agent stops (StopAll)
    void cursoreAttesa(bool attesa);
    void pagliaccio(int numero);     // the clown movie into cups 0..numero-1

protected:
    void ApriFileBrolle() override;
    bool caricaFilmatoInAttivazione() const override { return false; }

private:
    void LeggiIndizio();
    bool m_intrusi;
    QList<Scene*> m_scene;
};
