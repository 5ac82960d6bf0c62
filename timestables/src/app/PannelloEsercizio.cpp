// SPDX-License-Identifier: GPL-3.0-or-later
#include "PannelloEsercizio.h"

#include "Aspetto.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTime>
#include <QTimer>

using namespace Aspetto;

// Every shared control is created with an empty rectangle, and the derived window places it. The
// clock, the time used and the pictures start hidden, and the check starts disabled.
PannelloEsercizio::PannelloEsercizio(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Le Numbole: ...BUON LAVORO..."));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setWindowFlag(Qt::WindowMinimizeButtonHint, true);
    sfondo(this, QColor(192, 192, 192));
    setFont(carattere(12));

    txtStudente = riga(QStringLiteral("txtStudente"), QRect(), QColor(255, 255, 192));
    txtStato = riga(QStringLiteral("txtStato"), QRect(), QColor(255, 255, 192));
    cmdTimer = new QPushButton(this);
    cmdTimer->setObjectName(QStringLiteral("cmdTimer"));
    cmdTimer->setToolTip(QStringLiteral("Fai partire il tempo"));
    bottone(cmdTimer, QColor(255, 255, 255));
    lblTimer = etichetta(QStringLiteral("lblTimer"), QStringLiteral("Quando sei pronto, fai partire il tempo"), QRect(),
                         11, false);
    lblTimer->setAlignment(Qt::AlignCenter);
    lblTimer->setWordWrap(true);
    txtTimer = riga(QStringLiteral("txtTimer"), QRect(), QColor(255, 224, 192));
    txtTimer->setFont(carattere(10, false));
    txtTimer->setAlignment(Qt::AlignCenter);
    txtTimer->hide();
    lblTempo = etichetta(QStringLiteral("lblTempo"), QStringLiteral("Tempo utilizzato"), QRect(), 10, false);
    lblTempo->hide();
    txtTempo = riga(QStringLiteral("txtTempo"), QRect(), QColor(192, 255, 255));
    txtTempo->setAlignment(Qt::AlignCenter);
    txtTempo->hide();
    cmdControlla = new QPushButton(QStringLiteral("&Controlla"), this);
    cmdControlla->setObjectName(QStringLiteral("cmdControlla"));
    cmdControlla->setEnabled(false);
    cmdRitorno = new QPushButton(QStringLiteral("&Ritorna"), this);
    cmdRitorno->setObjectName(QStringLiteral("cmdRitorno"));
    lblMsg = etichetta(QStringLiteral("lblMsg"), QString(), QRect());
    lblMsg->setStyleSheet(QStringLiteral("color: #0d47a1;"));
    lblRisp = etichetta(QStringLiteral("lblRisp"), QString(), QRect());
    ImgFacciaVedo = immagine(QStringLiteral("ImgFacciaVedo"), QRect(), QString());
    imgBravoVedo = immagine(QStringLiteral("imgBravoVedo"), QRect(), QString());
    imgRiproviamo = immagine(QStringLiteral("imgRiproviamo"), QRect(), QString());

    // Every 100 ms the box shows the current time of day as hh:mm:ss, not an elapsed time.
    tmrScorre = new QTimer(this);
    tmrScorre->setInterval(100);
    connect(tmrScorre, &QTimer::timeout, this,
            [this] { txtTimer->setText(QTime::currentTime().toString(QStringLiteral("hh:mm:ss"))); });
    // The interval is set here but nothing is connected and the timer is not started; frmGriglia
    // does both.
    tmrTimer = new QTimer(this);
    tmrTimer->setInterval(250);
    connect(cmdRitorno, &QPushButton::clicked, this, &QDialog::reject);
}

QLineEdit* PannelloEsercizio::riga(const QString& nome, const QRect& r, const QColor& c)
{
    // The colour is written into the style sheet as c.name(), the #rrggbb form. The border and
    // radius replace the platform frame.
    auto* e = new QLineEdit(this);
    e->setObjectName(nome);
    e->setGeometry(r);
    e->setFont(carattere(10));
    e->setStyleSheet(QStringLiteral("QLineEdit { background-color: %1; border: 1px solid #808080; border-radius: 3px; }")
                         .arg(c.name()));
    return e;
}

QLabel* PannelloEsercizio::etichetta(const QString& nome, const QString& testo, const QRect& r, double punti,
                                     bool grassetto)
{
    auto* l = new QLabel(testo, this);
    l->setObjectName(nome);
    l->setGeometry(r);
    l->setTextFormat(Qt::PlainText);
    l->setFont(carattere(punti, grassetto));
    return l;
}

QLabel* PannelloEsercizio::immagine(const QString& nome, const QRect& r, const QString& quale)
{
    auto* l = new QLabel(this);
    l->setObjectName(nome);
    l->setGeometry(r);
    l->setAlignment(Qt::AlignCenter);
    // With an empty quale the label is left blank until a picture is set later.
    if (!quale.isEmpty())
        mostraImmagine(l, quale);
    l->hide();
    return l;
}

// The text is written at once, so the box is not blank for the first 100 ms before tmrScorre's
// first tick. The check button becomes usable only from here.
void PannelloEsercizio::mostraOrologio()
{
    cmdTimer->hide();
    lblTimer->hide();
    txtTimer->setText(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")));
    txtTimer->show();
    tmrScorre->start();
    cmdControlla->setEnabled(true);
}

bool PannelloEsercizio::messaggioTempo(const QString& tempo)
{
    // avviso runs a modal box with its own event loop, during which the window may be deleted. The
    // guard lets the caller learn this and stop before touching any member.
    QPointer<PannelloEsercizio> io(this);
    txtTempo->setText(tempo);
    avviso(this, QStringLiteral("Tempo Utilizzato: ") + tempo);
    if (!io)
        return false;
    txtTempo->show();
    lblTempo->show();
    return true;
}

void PannelloEsercizio::mostraFaccia(int faccia)
{
    // A negative face number hides the picture. Zero and above select a picture by number, so 3
    // shows "faccia3".
    if (faccia < 0) {
        ImgFacciaVedo->hide();
        return;
    }
    mostraImmagine(ImgFacciaVedo, QStringLiteral("faccia%1").arg(faccia));
    ImgFacciaVedo->show();
}

void PannelloEsercizio::fineLavoro()
{
    // Only the clock display and the check stop; tmrTimer keeps running so the animation goes on
    // after the work ends.
    tmrScorre->stop();
    cmdControlla->setEnabled(false);
}
