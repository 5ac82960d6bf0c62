// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RegistroLavori.h"

#include <QList>
#include <QString>
#include <array>

class RandomSource;

// The trainer's program-wide state: who the pupil is, how the tables are
// asked, the attempts, the rows of a list exercise, the counts of the last
// check and the path of the work register.  Every window reads and writes the
// one instance.
class mdlApplicazione
{
public:
    static mdlApplicazione& instance();

    // Ways of asking.
    enum { DiFila = 1, ASalti = 2, Numerazione = 3, ACaso = 4 };
    // TentativiRimasti of a finished exercise.
    static constexpr int LavoroFinito = 5;
    // PrimoErrore when no row is wrong.
    static constexpr int NessunErrore = 12;

    QString NomeStudente;
    int Modo = 1;
    int TentativiConcessi = 1;
    int TentativiRimasti = 1;
    std::array<int, 11> Tabelle{};
    std::array<int, 11> Moltiplicatori{};
    std::array<int, 11> Estratti{};
    int TabellaScelta = 0;
    int Giuste = 0;
    int Sbagliate = 0;
    int PrimoErrore = 0;
    QString PercorsoRegistro;
    int Richiesti = 0;
    int FaseMani = 0;

    // The head and row captions of the list window, as PreparaTabella leaves
    // them for the window's load.
    struct Intestazione
    {
        QString titolo1;
        QString titolo2;
        QString msg;
        std::array<QString, 11> righe;
    };
    Intestazione intestazione;

    // Start values (the start window's load): mode 1, one attempt, no name,
    // the register in the given folder.
    void Inizializza(const QString& cartellaCorrente);

    void AzzeraTabelle();
    void RiempiDiFila();
    // Shuffles the values 1..10 into Moltiplicatori (quale = 1) or Tabelle
    // (any other value) with exactly 50 draws.  The generator is the
    // program's own, seeded once: it is not seeded again here.
    void Mescola(int quale, RandomSource& rnd);
    void PreparaTabella(int tabella);
    static int Prodotto(int a, int b) { return a * b; }

    // The start sequence.  tabella is the index 0..9 of the selected table
    // button, or -1 when none is selected.
    enum class Avvio { NomeMancante, NessunaNumbola, Lista, Griglia };
    Avvio Avvia(bool lista, int tabella, RandomSource& rnd);

    // "Di fila ," ... "A caso ,", or nothing for any other mode.
    static QString ParolaModo(int modo);
    // "Hai a disposizione 3 tentativi" / "... 1 tentativo".
    static QString MessaggioDisposizione(int n);
    // "... ti restano 2 tentativi" / "... ti resta 1 tentativo".
    static QString MessaggioRestanti(int n);
    // "AL PRIMO COLPO!!!" / "In 3 tentativi", for the attempts used.
    static QString MessaggioSuccesso(int usati);
    // After a checked attempt: the message to show, and whether the work is
    // over (all right, or no attempt left), in which case it is marked
    // finished.  riproviamo is set when the attempts ran out.
    bool ChiudiTentativo(bool tutteGiuste, QString& msg, bool& riproviamo);
    // The time used between two moments, "hh:mm:ss" (whole days dropped).
    static QString TempoUtilizzato(qint64 secondi);

    // Finished works that could not be written yet: they are written, before
    // any new work, as soon as the register can be written again.
    QList<RegistroLavori::Lavoro> LavoriInAttesa;
    // Appends a finished work (after any waiting ones) to the register at
    // PercorsoRegistro.  On failure the work waits in LavoriInAttesa.
    bool RegistraLavoro(const RegistroLavori::Lavoro& lavoro, QString* errore);
    // Tries again to write the waiting works.
    bool RegistraInAttesa(QString* errore);

    // Hand animation: flips FaseMani as the list window does and returns the
    // new phase (2 shows the open hand and the word, 1 the clapping hands).
    int MuoviManiTabella();
    // Grid: returns the new phase (2 shows the word and even hands open).
    int MuoviManiGriglia();
};
