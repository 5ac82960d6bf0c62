// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

class Scene;

// The rules every cup exercise window shares, without widgets: the level
// (LivelloCorrente, 1..top), the counters Brolle::Esatti / Brolle::Errati of
// the level being played, the status panels' texts, the rows of the results
// table (Brolle::EserciziEseguiti) written whenever a level ends, the
// automatic level change, and the reward movie.  The window (CupExerciseWindow
// in the program) owns one and routes its menus and its activation here.
//
// How an exercise plugs in (one derived class per exercise, e.g. FormEs1Logic):
//   - construct with its Parametri (title, top level, level-up margin, reward);
//   - override GeneraEsercizio(): the next exercise at LivelloCorrente.  While
//     Brolle::Imp.PassaggioLivelli is true it must begin with CambiaLivello();
//   - override ApriFileBrolle(): loads the cup movie into its movie scene(s).
//     Return false from caricaFilmatoInAttivazione() when the exercise loads
//     its movies in GeneraEsercizio() (FormEs6, FormEs7);
//   - override PrimaDelPrimoEsercizio() for what the activation sets just
//     before the first exercise (ContaFrasi = 0 in FormEs1/FormEs2);
//   - override DopoCambioLivello() when a level step must build a new exercise
//     at once (FormEs2 calls GeneraEsercizio() there);
//   - count answers with ContaEsatta() / ContaErrata() (counter + 1 and its
//     panel); the window's judging decides right or wrong;
//   - FormEs1/FormEs2 call MostraPremio() at every tenth right answer and
//     read RicaricaFilmato / ContaFrasi in their next-exercise handlers.
// The window calls Attiva() at the end of its activation (it starts the
// exercise over), mnuLiv_Click(i) for the level menu, Esci() for "&Esci",
// Apri() when it is loaded; it shows pannello(1..3) whenever
// pannelliCambiati() is emitted and moves the level menu's check mark on
// segnoLivello(i).
class CupExerciseFrame : public QObject
{
    Q_OBJECT
public:
    struct Parametri
    {
        QString titolo;       // the exercise's title ("Vero - falso")
        int livelloMassimo;   // the top level (6, 3, 4, 4, 5, 5)
        int margine;          // Esatti - Errati that moves one level up (7, 7, 12, 20, 18, 18)
        bool premio = false;  // FormEs1 and FormEs2 show reward movies
    };

    // Wrong answers that move one level down, in every exercise.
    static constexpr int SogliaErrati = 5;

    explicit CupExerciseFrame(const Parametri& parametri, QObject* parent = nullptr);

    const Parametri& parametri() const { return m_par; }

    // The cup movie control (ShockwaveFlash1): the reward movie goes there.
    void setScene(Scene* scene) { m_scene = scene; }
    Scene* scene() const { return m_scene; }

    // --- state -----------------------------------------------------------------
    int LivelloCorrente = 1;
    int ContaFrasi = 0;            // sentences shown on the current cups (FormEs1/FormEs2)
    bool RicaricaFilmato = false;  // a reward movie replaced the cup movie

    // Status panels: 1 "Esatti n", 2 "Errati n", 3 "Livello n".
    static QString pannello(int i, int livello);
    QString pannello(int i) const { return pannello(i, LivelloCorrente); }

    // --- lifecycle ----------------------------------------------------------------
    // The window was loaded (a new opening: the next Attiva() is its first).
    void Apri();
    // The activation from the level on: when this opening was already active
    // and something was answered, the level played so far is recorded first
    // (nothing is lost on return from the gallery or the print dialog); then
    // LivelloCorrente 1, panel 3, both counters 0 with panels 1 and 2, the
    // movie (ApriFileBrolle unless caricaFilmatoInAttivazione() is false),
    // PrimaDelPrimoEsercizio(), GeneraEsercizio().
    void Attiva();
    bool isAttivo() const { return m_attivo; }

    // --- levels ------------------------------------------------------------------
    // The results row of the level that ends: level, Esatti, Errati into
    // columns 1-3 of row NumeroEsercizi, which then advances.  A full table
    // records nothing and the program goes on; false then.
    bool RegistraRiga();
    // Level menu item Index: the row, counters 0, LivelloCorrente = Index,
    // segnoLivello(Index), GeneraEsercizio(), panel 3.  Also for the level
    // already current.  Index outside 1..top does nothing.
    void mnuLiv_Click(int Index);
    // Automatic change: one down when Errati >= 5; then one up when
    // Esatti - Errati >= the margin; panel 3 rewritten in any case.
    void CambiaLivello();
    // One level down / up (nothing at level 1 / at the top): the row,
    // counters 0, the level; then DopoCambioLivello().
    void UnLivelloInMeno();
    void UnLivelloInPiu();
    // "&Esci": the row of the last level played (the counters stay).
    void Esci();

    // --- answers ------------------------------------------------------------------
    void ContaEsatta(); // Esatti + 1, panel 1
    void ContaErrata(); // Errati + 1 (at most 32767), panel 2

    // --- reward -------------------------------------------------------------------
    // The number of reward movies: the entries of animazioni/ named *.svg
    // (any case; folders too).
    static int ContaPremi();
    // ContaFrasi 0, a random movie animazioni/<n>.svg (n = 1..count, from the
    // program's random source) into scene(), RicaricaFilmato true, and
    // premioMostrato() (the window empties Label1).  With no movie in the
    // folder nothing happens and false is returned.
    bool MostraPremio();

signals:
    void pannelliCambiati();
    void segnoLivello(int livello); // the level menu's check mark goes to item livello
    void premioMostrato();

protected:
    virtual void GeneraEsercizio() {}
    virtual void ApriFileBrolle() {}
    virtual bool caricaFilmatoInAttivazione() const { return true; }
    virtual void PrimaDelPrimoEsercizio() {}
    virtual void DopoCambioLivello() {}

private:
    void azzeraContatori();
    Parametri m_par;
    Scene* m_scene = nullptr;
    bool m_attivo = false;
};
