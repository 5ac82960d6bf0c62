// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormEs5.h"

#include "FormEs5Logic.h"
#include "FormRegistry.h"
#include "PersonaggioFinestra.h"
#include "ScenePlayer.h"
#include "StatoBrolle.h"

#include <QCoreApplication>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPushButton>

static FormRegistry::Registrar registrar(3, [] { FormEs5::instance().mostra(); });

FormEs5& FormEs5::instance()
{
    static auto* form = new FormEs5;
    return *form;
}

FormEs5::FormEs5()
    : CupExerciseWindow(QStringLiteral("FormEs5"), 8265, 6075)
    , m_es(new FormEs5Logic(this))
{
    setWindowTitle(QStringLiteral("Insiemi"));
    // The frames of the two sets and the lines down to their buttons.
    auto linea = [this](int x, int y, int w, int h) {
        auto* f = new QFrame(client());
        f->setObjectName(QStringLiteral("Line1"));
        f->setFrameShape(QFrame::Box);
        f->setLineWidth(2);
        f->setAttribute(Qt::WA_TransparentForMouseEvents);
        placeTwips(f, x, y, w, h);
        Line1 << f;
    };
    linea(120, 240, 3720, 2040);
    linea(4200, 240, 3720, 2040);
    linea(1960, 2280, 15, 480);
    linea(6080, 2280, 15, 480);
    std::array<Scene*, 10> si{}, no{};
    for (int i = 0; i < 10; ++i) {
        const int x = 720 * (i % 5);
        const int y = i < 5 ? 360 : 1320;
        ShockwaveFlash2[std::size_t(i)] = new ScenePlayer(client());
        ShockwaveFlash2[std::size_t(i)]->setObjectName(QStringLiteral("ShockwaveFlash2"));
        placeTwips(ShockwaveFlash2[std::size_t(i)], 240 + x, y, 615, 855);
        ShockwaveFlash2[std::size_t(i)]->hide();
        si[std::size_t(i)] = ShockwaveFlash2[std::size_t(i)]->scene();
        ShockwaveFlash3[std::size_t(i)] = new ScenePlayer(client());
        ShockwaveFlash3[std::size_t(i)]->setObjectName(QStringLiteral("ShockwaveFlash3"));
        placeTwips(ShockwaveFlash3[std::size_t(i)], 4320 + x, y, 615, 855);
        ShockwaveFlash3[std::size_t(i)]->hide();
        no[std::size_t(i)] = ShockwaveFlash3[std::size_t(i)]->scene();
    }
    const QStringList immagini{QStringLiteral(":/immagini/si.svg"), QStringLiteral(":/immagini/no.svg"),
                               QStringLiteral(":/immagini/avanti.svg")};
    const QStringList suggerimenti{QStringLiteral("Fa parte dell'insieme"),
                                   QStringLiteral("Non fa parte dell'insieme"), QStringLiteral("Avanti")};
    const QRect posti[3] = {{1440, 2760, 1095, 615}, {5520, 2760, 1095, 615}, {6840, 4560, 1335, 855}};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QPushButton(client());
        b->setObjectName(QStringLiteral("Command1"));
        b->setProperty("Index", i);
        b->setIcon(QIcon(immagini[i]));
        b->setToolTip(suggerimenti[i]);
        placeTwips(b, posti[i].x(), posti[i].y(), posti[i].width(), posti[i].height());
        connect(b, &QPushButton::clicked, this, [this, i] { m_es->Command1_Click(i); });
        Command1 << b;
    }
    ShockwaveFlash1 = new ScenePlayer(client());
    ShockwaveFlash1->setObjectName(QStringLiteral("ShockwaveFlash1"));
    placeTwips(ShockwaveFlash1, 3480, 3480, 1455, 1935);
    Label1 = new QLabel(client());
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignCenter);
    placeTwips(Label1, 120, 3480, 3135, 1935);
    placeTwips(PicMerlino, 5160, 3480, 1575, 1935);

    setLogic(m_es);
    m_es->setScene(ShockwaveFlash1->scene());
    m_es->setInsiemi(si, no);
    m_es->lasciaEventi = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    scanning().setHoldChoice(2);
    connect(m_es, &FormEs5Logic::statoCambiato, this, &FormEs5::aggiorna);
    connect(m_es, &EsercizioPulsanti::evidenzia, this, [this](int i) {
        if (Brolle::Imp.ModalitaInput != 0)
            scanning().highlight(i);
    });
    connect(m_es, &EsercizioPulsanti::parla, this,
            [this](const QString& testo) { PersonaggioFinestra::Parla(Merlino.get(), testo); });
    connect(m_es, &FormEs5Logic::cursoreAttesa, this,
            [this](bool attesa) { attesa ? setCursor(Qt::WaitCursor) : unsetCursor(); });
}

void FormEs5::layoutFrame()
{
    CupExerciseWindow::layoutFrame();
    for (QPushButton* b : Command1) {
        const int lato = qMax(16, qMin(b->width(), b->height()) - 12);
        b->setIconSize(QSize(lato, lato));
    }
}

void FormEs5::scanSelect(int i)
{
    m_es->Seleziona(i);
}

void FormEs5::aggiorna()
{
    Label1->setText(m_es->Label1);
    for (int i = 0; i < 3; ++i)
        Command1[i]->setEnabled(m_es->Abilitato[std::size_t(i)]);
    for (int i = 0; i < 10; ++i) {
        ShockwaveFlash2[std::size_t(i)]->setVisible(i < m_es->NumeroSi);
        ShockwaveFlash3[std::size_t(i)]->setVisible(i < m_es->NumeroNo);
    }
    ShockwaveFlash1->setVisible(m_es->BrollaVisibile);
}
