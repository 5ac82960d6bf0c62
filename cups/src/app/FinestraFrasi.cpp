// SPDX-License-Identifier: GPL-3.0-or-later
#include "FinestraFrasi.h"

#include "EsercizioPulsanti.h"
#include "PersonaggioFinestra.h"
#include "ScenePlayer.h"
#include "StatoBrolle.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

FinestraFrasi::FinestraFrasi(const QString& name, const QString& titolo)
    : CupExerciseWindow(name, 12000, 8400)
{
    setWindowTitle(titolo);
}

void FinestraFrasi::creaControlli(EsercizioPulsanti* logica, int filmati, const QString& immagine0,
                                  const QString& immagine1, const QString& didascalia0, const QString& didascalia1)
{
    m_logica = logica;
    Label1 = new QLabel(client());
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignCenter);
    placeTwips(Label1, 300, 240, 11400, 1300);

    for (int i = 0; i < filmati; ++i) {
        auto* f = new ScenePlayer(client());
        f->setObjectName(QStringLiteral("ShockwaveFlash%1").arg(i + 1));
        if (filmati == 1)
            placeTwips(f, 300, 1800, 8100, 6300);
        else
            placeTwips(f, 300 + i * 4100, 1800, 3950, 6300);
        ShockwaveFlash.append(f);
    }

    const QStringList immagini{immagine0, immagine1, QStringLiteral(":/immagini/avanti.svg")};
    const QStringList didascalie{didascalia0, didascalia1, QString()};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QPushButton(didascalie[i], client());
        b->setObjectName(QStringLiteral("Command1"));
        b->setProperty("Index", i);
        m_icone.append(QIcon(immagini[i]));
        b->setIcon(m_icone[i]);
        if (i < 2) {
            // Without speech the answer buttons show their captions only:
            // large, to be read from a distance.
            QFont f = b->font();
            f.setPointSize(22);
            f.setBold(true);
            b->setFont(f);
        }
        placeTwips(b, 8700, 1800 + i * 1450, 3000, 1300);
        connect(b, &QPushButton::clicked, this, [this, i] { m_logica->Command1_Click(i); });
        Command1.append(b);
    }
    Command1[2]->setEnabled(false);
    // The character's place: under the buttons, down to the window's foot.
    placeTwips(PicMerlino, 8700, 6150, 3000, 2130);

    setLogic(logica);
    scanning().setHoldChoice(EsercizioPulsanti::Avanti);
    logica->setScene(ShockwaveFlash[0]->scene());

    // After a movie is loaded the window lets pending events run, but not the
    // child's input: a key must not judge a sentence that is being replaced.
    logica->lasciaEventi = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    connect(logica, &EsercizioPulsanti::statoCambiato, this, &FinestraFrasi::aggiorna);
    connect(logica, &EsercizioPulsanti::evidenzia, this, [this](int i) {
        if (Brolle::Imp.ModalitaInput != 0)
            scanning().highlight(i);
    });
    connect(logica, &EsercizioPulsanti::parla, this,
            [this](const QString& testo) { PersonaggioFinestra::Parla(Merlino.get(), testo); });
}

void FinestraFrasi::aggiorna()
{
    Label1->setText(m_logica->Label1);
    for (int i = 0; i < 3; ++i)
        Command1[i]->setEnabled(m_logica->Abilitato[static_cast<std::size_t>(i)]);
}

void FinestraFrasi::mostraImmagini(bool si)
{
    for (int i = 0; i < 2; ++i)
        Command1[i]->setIcon(si ? m_icone[i] : QIcon());
}

void FinestraFrasi::layoutFrame()
{
    CupExerciseWindow::layoutFrame();
    for (QPushButton* b : Command1) {
        const int lato = qMax(16, qMin(b->width(), b->height()) - 12);
        b->setIconSize(QSize(lato, lato));
    }
}

bool FinestraFrasi::isUsable(int i) const
{
    // In the scanning modes "next" is reached only by a right answer and
    // stays selectable while the highlight is on it.
    if (i == EsercizioPulsanti::Avanti && Brolle::Imp.ModalitaInput != 0)
        return m_logica->IndiceScansione == EsercizioPulsanti::Avanti;
    return CupExerciseWindow::isUsable(i);
}

void FinestraFrasi::scanSelect(int i)
{
    m_logica->Seleziona(i);
}
