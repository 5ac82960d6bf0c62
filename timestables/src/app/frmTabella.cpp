// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmTabella.h"

#include "Aspetto.h"
#include "Centratore.h"
#include "Risposte.h"
#include "mdlApplicazione.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

using namespace Aspetto;

namespace {
// Every geometry below is in this 720x540 design, which is given to resize and to the Centratore.
const QSize kProgetto(720, 540);
}

frmTabella::frmTabella(QWidget* parent)
    : PannelloEsercizio(parent)
    , m_es(mdlApplicazione::instance())
{
    setObjectName(QStringLiteral("frmTabella"));
    txtStudente->setGeometry(20, 12, 330, 26);
    txtStato->setGeometry(20, 42, 330, 26);
    txtStudente->setText(m_es.studente);
    txtStato->setText(m_es.stato);
    Image2 = immagine(QStringLiteral("Image2"), QRect(372, 10, 60, 58), QStringLiteral("faccia0"));
    Image2->show();
    cmdTimer->setGeometry(470, 8, 64, 66);
    cmdTimer->setIcon(QIcon(Aspetto::immagine(QStringLiteral("cronometro"), QSize(96, 104))));
    cmdTimer->setIconSize(QSize(48, 52));
    lblTimer->setGeometry(540, 8, 170, 66);
    txtTimer->setGeometry(470, 16, 90, 26);
    lblTempo->setGeometry(576, 8, 140, 20);
    txtTempo->setGeometry(576, 30, 100, 26);

    lblTitolo1 = etichetta(QStringLiteral("lblTitolo1"), m_es.titolo1, QRect(20, 82, 300, 30));
    lblTitolo2 = etichetta(QStringLiteral("lblTitolo2"), m_es.titolo2, QRect(320, 76, 70, 40), 18);
    lblTitolo2->setStyleSheet(QStringLiteral("color: palette(highlight);"));
    // Eleven rows, 0 to 10, placed 36 pixels apart from y 122, so row 10 sits at y 482.
    for (int i = 0; i <= 10; ++i) {
        const int y = 122 + i * 36;
        lblT1[i] = etichetta(QStringLiteral("lblT1_%1").arg(i), m_es.righe[i].domanda, QRect(20, y, 112, 30));
        lblT1[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        txt1[i] = new QLineEdit(this);
        txt1[i]->setObjectName(QStringLiteral("txt1_%1").arg(i));
        txt1[i]->setGeometry(138, y, 74, 30);
        txt1[i]->setAlignment(Qt::AlignCenter);
        txt1[i]->setStyleSheet(QStringLiteral("QLineEdit { background: white; border: 1px solid #707070; border-radius: 3px; }"
                                              "QLineEdit:focus { border: 2px solid #1e88e5; }"
                                              "QLineEdit:disabled { background: #eeeeee; color: #303030; }"));
        lblR1[i] = etichetta(QStringLiteral("lblR1_%1").arg(i), QString(), QRect(222, y, 230, 30));
        // Each box reports its own row index to txt1_Change.
        connect(txt1[i], &QLineEdit::textChanged, this, [this, i] { txt1_Change(i); });
        // Enter in any row checks the table, but only while the check button is enabled.
        connect(txt1[i], &QLineEdit::returnPressed, this, [this] {
            if (cmdControlla->isEnabled())
                cmdControlla_Click();
        });
    }
    ImgFacciaVedo->setGeometry(470, 118, 88, 80);
    imgManiVedo = immagine(QStringLiteral("imgManiVedo"), QRect(590, 104, 118, 108), QString());
    imgBravoVedo->setGeometry(462, 218, 250, 94);
    imgRiproviamo->setGeometry(462, 218, 250, 94);
    mostraImmagine(imgRiproviamo, QStringLiteral("riproviamo"));
    lblMsg->setGeometry(462, 324, 250, 30);
    lblMsg->setText(m_es.msg);
    lblMsg->setWordWrap(true);
    lblRisp->setGeometry(462, 360, 250, 30);
    cmdControlla->setGeometry(462, 430, 126, 46);
    bottone(cmdControlla, QColor(128, 255, 128));
    cmdRitorno->setGeometry(600, 430, 110, 46);
    bottone(cmdRitorno, QColor(255, 128, 128));

    // Tab runs from the stopwatch through rows 0 to 10, then to Controlla and Ritorno.
    setTabOrder(cmdTimer, txt1[0]);
    for (int i = 0; i < 10; ++i)
        setTabOrder(txt1[i], txt1[i + 1]);
    setTabOrder(txt1[10], cmdControlla);
    setTabOrder(cmdControlla, cmdRitorno);

    connect(cmdTimer, &QPushButton::clicked, this, &frmTabella::cmdTimer_Click);
    connect(cmdControlla, &QPushButton::clicked, this, &frmTabella::cmdControlla_Click);
    connect(tmrTimer, &QTimer::timeout, this, &frmTabella::MuoviManiTabella);
    // Each timeout of tmrTimer calls MuoviManiTabella.
    tmrTimer->start();

    resize(kProgetto);
    new Centratore(this, kProgetto, {QStringLiteral("tmrTimer"), QStringLiteral("tmrScorre")});
    cmdTimer->setFocus();
}

void frmTabella::SelectMe(QLineEdit* This)
{
    This->selectAll();
}

void frmTabella::cmdTimer_Click()
{
    // The stopwatch starts the clock and moves focus to the first answer.
    m_es.AvviaOrologio(QDateTime::currentDateTime());
    mostraOrologio();
    txt1[0]->setFocus();
}

void frmTabella::txt1_Change(int i)
{
    // mostra sets m_aggiorno while it writes answers back, so those writes are not checked or
    // stored again.
    if (m_aggiorno)
        return;
    const QString t = txt1[i]->text();
    // Blank text is accepted; other text that is not a number is erased, and that setText fires
    // this method again with empty text, which stores an empty answer before the warning appears.
    if (!Risposte::trimBlanks(t).isEmpty() && !Risposte::isNumero(t)) {
        txt1[i]->setText(QString());
        avviso(this, QStringLiteral("ATTENZIONE: la risposta deve essere un NUMERO!"));
        return;
    }
    m_es.righe[i].risposta = t;
}

void frmTabella::cmdControlla_Click()
{
    // messaggioTempo may show a message during which the panel can be deleted; io turns null in
    // that case, and nothing more is done.
    QPointer<frmTabella> io(this);
    const QString tempo = m_es.SegnaTempo(QDateTime::currentDateTime());
    if (!messaggioTempo(tempo) || !io)
        return;
    // Nessuno leaves the display untouched.
    const auto esito = m_es.ControllaTabella();
    if (esito == EsercizioLista::Esito::Nessuno)
        return;
    mostra();
    // Finito ends the work and records it in the register with today's date.
    if (esito == EsercizioLista::Esito::Finito) {
        fineLavoro();
        registra(this, RegistroLavori::LavoroLista(m_es, QDate::currentDate()));
    }
}

void frmTabella::mostra()
{
    m_aggiorno = true;
    for (int i = 0; i <= 10; ++i) {
        const auto& r = m_es.righe[i];
        // Text is set only when it differs, so unchanged boxes keep their cursor and selection.
        if (txt1[i]->text() != r.risposta)
            txt1[i]->setText(r.risposta);
        txt1[i]->setEnabled(r.abilitata);
        lblR1[i]->setText(r.verdetto);
        // Green for an "ok" verdict, red for any other, including an empty one.
        lblR1[i]->setStyleSheet(r.verdetto == QLatin1String("ok") ? QStringLiteral("color: #1b5e20;")
                                                                    : QStringLiteral("color: #b71c1c;"));
    }
    m_aggiorno = false;
    lblRisp->setText(m_es.risp);
    lblMsg->setText(m_es.msg);
    // A negative fuoco means no box is given focus.
    if (m_es.fuoco >= 0)
        txt1[m_es.fuoco]->setFocus();
    imgManiVedo->setVisible(m_es.mani);
    imgBravoVedo->setVisible(m_es.mani);
    imgRiproviamo->setVisible(m_es.riproviamo);
    mostraFaccia(m_es.faccia);
    // Called at once so the hands show without waiting for the next timer tick.
    MuoviManiTabella();
}

void frmTabella::MuoviManiTabella()
{
    // The model's MuoviManiTabella is called before the mani check, so it runs on every tick even
    // while the hands are hidden.
    const int fase = mdlApplicazione::instance().MuoviManiTabella();
    if (!m_es.mani)
        return;
    // Phase 2 shows "mano0" with the "bravo" picture; any other phase shows "mano1" and clears
    // "bravo".
    mostraImmagine(imgManiVedo, fase == 2 ? QStringLiteral("mano0") : QStringLiteral("mano1"));
    mostraImmagine(imgBravoVedo, fase == 2 ? QStringLiteral("bravo") : QString());
}
