// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>
#include <array>

class mdlApplicazione;

// The rules of a list exercise: eleven rows, the clock, the checks with their
// attempts, verdicts and messages.  The list window shows this state and
// routes the pupil's actions here.
class EsercizioLista
{
public:
    struct Riga
    {
        QString domanda;  // "7 x 3 = ", empty in counting mode
        QString risposta; // the pupil's text as typed
        QString verdetto; // "ok", "errore - ritenta", "errore .....era 21"
        bool abilitata = true;
        int atteso = 0;
    };

    // Loads the exercise from the shared state, as the start sequence left it.
    explicit EsercizioLista(mdlApplicazione& m);

    mdlApplicazione& m;
    std::array<Riga, 11> righe;
    QString studente; // "ATTENZIONE: <name> al lavoro! "
    QString stato;    // mode word and attempts
    QString titolo1;
    QString titolo2;
    QString msg;
    QString risp;
    QString tempo;
    int faccia = -1; // -1 none, 0 smiling, 1 neutral, 2 sad
    bool mani = false;      // hands and Bravo shown
    bool riproviamo = false;
    bool orologioPartito = false;
    bool controllaAbilitato = false;
    int fuoco = -1; // row to give the focus after a check, -1 none

    // Starts the clock (once).
    void AvviaOrologio(const QDateTime& ora);
    // First half of a check: the time used from the start of the clock to now,
    // "hh:mm:ss"; also sets the hands' phase.
    QString SegnaTempo(const QDateTime& ora);

    enum class Esito { Nessuno, Continua, Finito };
    // Judges every row, counts the attempt and says whether the work ended
    // (then it must be appended to the register).
    Esito ControllaTabella();

private:
    void MostraRisultato();
    QDateTime m_oraInizio;
};
