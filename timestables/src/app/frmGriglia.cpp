// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmGriglia.h"

#include "Aspetto.h"
#include "Centratore.h"
#include "RandomSource.h"
#include "Risposte.h"
#include "mdlApplicazione.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

using namespace Aspetto;

namespace {
// The design size is used both to resize the window and as the reference for the Centratore.
const QSize kProgetto(1010, 590); // fits a 1024-pixel screen
// kX0 and kY0 are the top-left corner of the grid. Each box is px(520) = 43 by px(370) = 31
// pixels, so the 50 and 40 pixel steps leave gaps of 7 and 9 pixels.
constexpr int kX0 = 110;
constexpr int kY0 = 116;
constexpr int kPassoX = 50; // 600 twips
constexpr int kPassoY = 40; // 480 twips
} // namespace

// The shared controls are placed first, then SistemaForm builds the labels and the 121 boxes. The
// tab order needs those boxes, so it can only be set afterwards.
frmGriglia::frmGriglia(QWidget* parent)
    : PannelloEsercizio(parent)
    , m_es(mdlApplicazione::instance())
{
    setObjectName(QStringLiteral("frmGriglia"));
    txtStudente->setGeometry(20, 10, 330, 26);
    txtStato->setGeometry(20, 40, 330, 26);
    cmdTimer->setGeometry(740, 10, 64, 66);
    // The stopwatch picture is drawn at twice the icon size, presumably so it stays sharp when
    // scaled down to 48 by 52.
    cmdTimer->setIcon(QIcon(Aspetto::immagine(QStringLiteral("cronometro"), QSize(96, 104))));
    cmdTimer->setIconSize(QSize(48, 52));
    lblTimer->setGeometry(810, 10, 190, 66);
    txtTimer->setGeometry(740, 24, 96, 26);
    lblTempo->setGeometry(860, 4, 140, 20);
    txtTempo->setGeometry(860, 24, 100, 26);
    SistemaForm();
    // The first five hands go in a left column at x 0 and the other five at x 668, 88 pixels apart
    // from kY0. For example, k = 7 goes to x 668, y 116 + 2·88 = 292.
    for (int k = 0; k < 10; ++k)
        imgManiVedo[k] = immagine(QStringLiteral("imgManiVedo%1").arg(k),
                                  QRect(k < 5 ? 0 : 668, kY0 + (k % 5) * 88, 68, 64), QString());
    ImgFacciaVedo->setGeometry(826, 100, 88, 80);
    imgBravoVedo->setGeometry(740, 196, 260, 100);
    imgRiproviamo->setGeometry(740, 196, 260, 100);
    // The "riproviamo" picture is loaded once here; mostra only shows or hides it.
    mostraImmagine(imgRiproviamo, QStringLiteral("riproviamo"));
    lblMsg->setGeometry(740, 310, 260, 56);
    lblMsg->setWordWrap(true);
    lblRisp->setGeometry(740, 370, 260, 30);
    cmdControlla->setGeometry(740, 470, 128, 48);
    bottone(cmdControlla, QColor(255, 128, 128));
    cmdRitorno->setGeometry(876, 470, 124, 48);
    bottone(cmdRitorno, QColor(128, 255, 128));

    // Tab goes through boxes 1 to 120 in reading order, then the buttons and the upper lines. Box
    // 0 comes after txtTimer, and txtStato comes last.
    for (int i = 1; i < 120; ++i)
        setTabOrder(txtT[i], txtT[i + 1]);
    setTabOrder(txtT[120], cmdTimer);
    setTabOrder(cmdTimer, cmdControlla);
    setTabOrder(cmdControlla, cmdRitorno);
    setTabOrder(cmdRitorno, txtStudente);
    setTabOrder(txtStudente, txtTempo);
    setTabOrder(txtTempo, txtTimer);
    setTabOrder(txtTimer, txtT[0]);
    setTabOrder(txtT[0], txtStato);

    connect(cmdTimer, &QPushButton::clicked, this, &frmGriglia::cmdTimer_Click);
    connect(cmdControlla, &QPushButton::clicked, this, &frmGriglia::cmdControlla_Click);
    // Every 250 ms tick advances the hand animation.
    connect(tmrTimer, &QTimer::timeout, this, &frmGriglia::MuoviManiGriglia);
    tmrTimer->start();

    resize(kProgetto);
    // The Centratore is a child of the window and lives as long as it.
    new Centratore(this, kProgetto, {QStringLiteral("tmrTimer"), QStringLiteral("tmrScorre")});
    cmdTimer->setFocus();
}

// Box i lies in column i % 11 and row i / 11. For example, i = 25 gives column 3, row 2, at x 110
// + 150 = 260, y 116 + 80 = 196. Each box starts hidden, sends its keys through this window's
// eventFilter and reports text changes with its index.
void frmGriglia::SistemaForm()
{
    for (int i = 0; i <= 10; ++i) {
        // Row labels sit right-aligned 40 pixels left of the grid, with the height of a box so the
        // numbers line up with their row.
        lblR[i] = etichetta(QStringLiteral("lblR%1").arg(i), QString::number(i), QRect(kX0 - 40, kY0 + i * kPassoY, 30, px(370)));
        lblR[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        lblR[i]->setStyleSheet(QStringLiteral("color: #4a148c;"));
        lblC[i] = etichetta(QStringLiteral("lblC%1").arg(i), QString::number(i), QRect(kX0 + i * kPassoX, kY0 - 30, px(520), 26));
        lblC[i]->setAlignment(Qt::AlignCenter);
        lblC[i]->setStyleSheet(QStringLiteral("color: #4a148c;"));
    }
    for (int i = 0; i <= 120; ++i) {
        auto* t = new QLineEdit(this);
        t->setObjectName(QStringLiteral("txtT%1").arg(i));
        t->setGeometry(kX0 + (i % 11) * kPassoX, kY0 + (i / 11) * kPassoY, px(520), px(370));
        t->setFont(carattere(12));
        t->setAlignment(Qt::AlignCenter);
        // Tooltip and "Tag" come from the model cell with the same index.
        t->setToolTip(m_es.caselle[i].etichetta);
        t->setProperty("Tag", m_es.caselle[i].tag);
        t->setTextMargins(0, 0, 0, 0);
        t->hide();
        t->installEventFilter(this);
        connect(t, &QLineEdit::textChanged, this, [this, i] { txtT_Change(i); });
        txtT[i] = t;
        coloraCasella(i);
    }
}

// Only the first show fills the pupil's name and appends the state to whatever txtStato already
// holds. A later show after hiding changes nothing.
void frmGriglia::showEvent(QShowEvent* e)
{
    PannelloEsercizio::showEvent(e);
    if (m_attivata)
        return;
    m_attivata = true;
    txtStudente->setText(m_es.studente);
    txtStato->setText(txtStato->text() + m_es.stato);
}

void frmGriglia::SelectMe(QLineEdit* This)
{
    This->selectAll();
}

// Grey wins over pink, and pink over white. Whether the box takes input comes from the cell's
// abilitata flag.
void frmGriglia::coloraCasella(int i)
{
    const auto& c = m_es.caselle[i];
    const QString sfondo = c.grigia ? QStringLiteral("rgb(192,192,192)")
                           : c.rosa ? QStringLiteral("rgb(255,192,192)")
                                    : QStringLiteral("white");
    txtT[i]->setStyleSheet(QStringLiteral("QLineEdit { background: %1; border: 1px solid #707070; border-radius: 2px;"
                                          " padding: 0px; color: #101010; }"
                                          "QLineEdit:focus { border: 2px solid #1e88e5; }")
                               .arg(sfondo));
    txtT[i]->setEnabled(c.abilitata);
}

// The model starts the clock with the current time and the random source, and returns the box to
// focus or a negative number. The boxes are recoloured after that call so that they show the state
// it set.
void frmGriglia::cmdTimer_Click()
{
    const int fuoco = m_es.AvviaOrologio(QDateTime::currentDateTime(), RandomSource::instance());
    mostraOrologio();
    for (int i = 0; i <= 120; ++i) {
        coloraCasella(i);
        txtT[i]->show();
    }
    if (fuoco >= 0)
        txtT[fuoco]->setFocus();
}

// While m_aggiorno is set, text changes are ignored. Non-numeric text is cleared with a warning.
// The setText re-enters this method with an empty string, which passes the check and is stored in
// the cell.
void frmGriglia::txtT_Change(int i)
{
    if (m_aggiorno)
        return;
    const QString t = txtT[i]->text();
    if (!Risposte::trimBlanks(t).isEmpty() && !Risposte::isNumero(t)) {
        txtT[i]->setText(QString());
        avviso(this, QStringLiteral("ATTENZIONE: la risposta deve essere un NUMERO!"));
        return;
    }
    m_es.caselle[i].testo = t;
}

bool frmGriglia::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        // A linear search finds the box that sent the event. An object that is not a box gives the
        // end position, index 121, which fails the range test.
        const int i = txtT.size() > 0 ? int(std::find(txtT.begin(), txtT.end(), o) - txtT.begin()) : -1;
        if (i >= 0 && i <= 120) {
            auto* k = static_cast<QKeyEvent*>(e);
            // Keys that produce no text, such as arrows or Shift, are passed on untouched, except
            // Return and Enter.
            if (k->text().isEmpty() && k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter)
                return PannelloEsercizio::eventFilter(o, e); // arrows, shift...: not a typed key
            QPointer<frmGriglia> io(this);
            // Return or Enter runs the check only while the check button is enabled. The check
            // shows modal boxes, which is why the guard is tested afterwards.
            if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && cmdControlla->isEnabled())
                cmdControlla_Click();
            if (!io)
                return true;
            // In a pink cell any typed key is reported to the model, and the cell is recoloured to
            // match its new state.
            if (m_es.caselle[i].rosa) {
                m_es.TastoPremuto(i);
                coloraCasella(i);
            }
            // Return and Enter are consumed, so the box never sees them. Other keys still reach
            // the box and type into it.
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
                return true;
        }
    }
    return PannelloEsercizio::eventFilter(o, e);
}

// The elapsed time is recorded and shown first, and the method returns if the window went away
// during that message. A check with outcome Nessuno changes nothing on screen. Any other outcome
// redraws the grid, and Finito also stops the clock and writes the work.
void frmGriglia::cmdControlla_Click()
{
    QPointer<frmGriglia> io(this);
    const QString tempo = m_es.SegnaTempo(QDateTime::currentDateTime());
    if (!messaggioTempo(tempo) || !io)
        return;
    const auto esito = m_es.GrigliaControlla();
    if (esito == EsercizioGriglia::Esito::Nessuno)
        return;
    mostra();
    if (esito == EsercizioGriglia::Esito::Finito) {
        fineLavoro();
        // The work is built from the model and today's date. registra deals with a register that
        // cannot be written.
        registra(this, RegistroLavori::LavoroGriglia(m_es, QDate::currentDate()));
    }
}

void frmGriglia::mostra()
{
    for (int i = 0; i <= 120; ++i)
        coloraCasella(i);
    lblRisp->setText(m_es.risp);
    lblMsg->setText(m_es.msg);
    // A negative result leaves the focus where it is.
    const int fuoco = m_es.SettaFuoco();
    if (fuoco >= 0)
        txtT[fuoco]->setFocus();
    for (auto* h : imgManiVedo)
        h->setVisible(m_es.mani);
    imgBravoVedo->setVisible(m_es.mani);
    imgRiproviamo->setVisible(m_es.riproviamo);
    mostraFaccia(m_es.faccia);
    // Calling the animation here draws the hands in the current phase at once, without waiting up
    // to 250 ms for the timer.
    MuoviManiGriglia();
}

// The phase is fetched on every tick even while the hands are hidden. When shown, even hands are
// open in phase 2 and odd hands in any other phase. Bravo appears only in phase 2; otherwise the
// empty name gives a transparent picture.
void frmGriglia::MuoviManiGriglia()
{
    const int fase = mdlApplicazione::instance().MuoviManiGriglia();
    if (!m_es.mani)
        return;
    for (int k = 0; k < 10; ++k) {
        const bool aperta = (k % 2 == 0) == (fase == 2);
        mostraImmagine(imgManiVedo[k], aperta ? QStringLiteral("mano0") : QStringLiteral("mano1"));
    }
    mostraImmagine(imgBravoVedo, fase == 2 ? QStringLiteral("bravo") : QString());
}
