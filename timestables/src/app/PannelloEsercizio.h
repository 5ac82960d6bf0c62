// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

// What the list and the grid windows have alike: the pupil and state lines,
// the stopwatch button and the clock, the time used, the check and return
// buttons, the messages, the face, the Bravo and Riproviamo pictures and the
// two timers.  Each window places these controls and adds its answer boxes.
class PannelloEsercizio : public QDialog
{
    Q_OBJECT
public:
    explicit PannelloEsercizio(QWidget* parent);

    QLineEdit* txtStudente;
    QLineEdit* txtStato;
    QPushButton* cmdTimer;
    QLabel* lblTimer;
    QLineEdit* txtTimer;
    QLabel* lblTempo;
    QLineEdit* txtTempo;
    QPushButton* cmdControlla;
    QPushButton* cmdRitorno;
    QLabel* lblMsg;
    QLabel* lblRisp;
    QLabel* ImgFacciaVedo;
    QLabel* imgBravoVedo;
    QLabel* imgRiproviamo;
    QTimer* tmrScorre;
    QTimer* tmrTimer;

protected:
    // Shows the clock and enables the check (the clock starts once).
    void mostraOrologio();
    // The time message of a check; false when the window went away meanwhile.
    bool messaggioTempo(const QString& tempo);
    void mostraFaccia(int faccia);
    // The clock display stops; the check is over for good.
    void fineLavoro();
    QLabel* immagine(const QString& nome, const QRect& r, const QString& quale);
    QLineEdit* riga(const QString& nome, const QRect& r, const QColor& c);
    QLabel* etichetta(const QString& nome, const QString& testo, const QRect& r, double punti = 12, bool grassetto = true);
};
