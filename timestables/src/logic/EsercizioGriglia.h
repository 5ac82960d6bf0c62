// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>
#include <array>

class mdlApplicazione;
class RandomSource;

// The rules of a grid exercise: 121 boxes, row r and column c expecting
// r x c, greyed boxes in "a salti", running counts, attempts and messages.
class EsercizioGriglia
{
public:
    struct Casella
    {
        QString testo;
        QString tag;     // the expected product, "0" .. "100"
        QString etichetta; // "row x column", its label in the register
        bool grigia = false; // not requested
        bool rosa = false;   // found wrong or empty by the last check
        bool abilitata = true;
    };

    explicit EsercizioGriglia(mdlApplicazione& m);

    mdlApplicazione& m;
    std::array<Casella, 121> caselle;
    QString studente; // "ATTENZIONE: <name> al lavoro!"
    QString stato;
    QString msg;
    QString risp;
    QString tempo;
    int faccia = -1;
    bool mani = false;
    bool riproviamo = false;
    bool orologioPartito = false; // the boxes are shown once the clock runs
    bool controllaAbilitato = false;

    // Starts the clock, shows the boxes, greys boxes in "a salti" and counts
    // the requested ones.  Returns the box to give the focus, or -1.
    int AvviaOrologio(const QDateTime& ora, RandomSource& rnd);
    QString SegnaTempo(const QDateTime& ora);

    enum class Esito { Nessuno, Continua, Finito };
    Esito GrigliaControlla();
    // A key typed in box i: its pink goes.
    void TastoPremuto(int i);
    // The enabled box of lowest index, or -1.
    int SettaFuoco() const;

private:
    void GrigliaASalti(RandomSource& rnd);
    void ControlloGriglia();
    void RispostaGriglia();
    QDateTime m_oraInizio;
};
