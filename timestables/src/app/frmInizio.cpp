// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmInizio.h"

#include "Aspetto.h"
#include "Centratore.h"
#include "RandomSource.h"
#include "frmAbout.h"
#include "frmAccessoLavori.h"
#include "frmGriglia.h"
#include "frmOpzioni.h"
#include "frmTabella.h"
#include "frmTentativi.h"
#include "mdlApplicazione.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>

using namespace Aspetto;

// The main window puts its controls on a central area, placed in twips through tw. After the
// signals are connected, it loads the shared state, checks the register and attaches a Centratore
// with the design size.
frmInizio::frmInizio()
{
    setObjectName(QStringLiteral("frmInizio"));
    setWindowTitle(QStringLiteral("Le Numbole"));
    m_area = new QWidget(this);
    m_area->setObjectName(QStringLiteral("area"));
    setCentralWidget(m_area);
    sfondo(this, QColor(192, 192, 192));
    sfondo(m_area, QColor(192, 192, 192));
    m_area->setFont(carattere(12));

    // Every button of the area is made the same way: name, caption, tooltip, twip geometry and
    // coloured look.
    auto bot = [&](const char* nome, const QString& testo, const QString& tip, QColor c, QRect r) {
        auto* b = new QPushButton(testo, m_area);
        b->setObjectName(QLatin1String(nome));
        b->setToolTip(tip);
        b->setGeometry(r);
        bottone(b, c);
        return b;
    };
    cmdProviamo = bot("cmdProviamo", QStringLiteral("pronti, attenti ... &VIA!"),
                      QStringLiteral("Inizio della prova della numbola scelta"), QColor(128, 255, 255),
                      tw(2717, 4397, 2655, 615));
    cmdChiSei = bot("cmdChiSei", QStringLiteral("&Chi sei"), QStringLiteral("Registrazione dello studente"),
                    QColor(128, 255, 128), tw(5520, 1320, 1215, 615));
    cmdTentativi = bot("cmdTentativi", QStringLiteral("&Tentativi"), QStringLiteral("Numero di tentativi concessi"),
                       QColor(255, 192, 128), tw(5520, 2520, 1215, 615));
    cmdOpzioni = bot("cmdOpzioni", QStringLiteral("&Modo"), QStringLiteral("Modo in cui vengono richieste le numbole"),
                     QColor(255, 255, 128), tw(5520, 3360, 1215, 615));
    // Button ids equal the table index 0 to 9. checkedId returns -1 while none is checked.
    m_tabelle = new QButtonGroup(this);
    m_tabelle->setExclusive(true);
    // The ten tables go in two columns of five. For example, i = 7 goes to column x 4157 and top
    // tops[2] = 2237, which is pixel (346, 186).
    static const int tops[5] = {1037, 1637, 2237, 2837, 3437};
    for (int i = 0; i < 10; ++i) {
        auto* o = new QRadioButton(QStringLiteral(" %1").arg(i + 1), m_area);
        o->setObjectName(QStringLiteral("optTab%1").arg(i));
        o->setGeometry(tw(i < 5 ? 3077 : 4157, tops[i % 5], 735, 495));
        // Greyed with "Griglia", but still readable on the grey window.
        QPalette pal = o->palette();
        for (auto ruolo : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            pal.setColor(QPalette::Disabled, ruolo, QColor(80, 80, 80));
        o->setPalette(pal);
        m_tabelle->addButton(o, i);
        optTab[i] = o;
    }
    cmdEsci = bot("cmdEsci", QStringLiteral("&Fine"), QStringLiteral("Fine"), QColor(255, 128, 128),
                  tw(3437, 5280, 1215, 615));
    lblInvito = new QLabel(QStringLiteral("Quale numbola proviamo?"), m_area);
    lblInvito->setObjectName(QStringLiteral("lblInvito"));
    lblInvito->setGeometry(tw(1152, 2232, 1452, 1092));
    lblInvito->setWordWrap(true);
    lblInvito->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    freFormato = new QGroupBox(QStringLiteral("Tipo di presentazione "), m_area);
    freFormato->setObjectName(QStringLiteral("freFormato"));
    freFormato->setGeometry(tw(1080, 240, 5652, 732));
    freFormato->setFont(carattere(9.6));
    freFormato->setStyleSheet(QStringLiteral(
        "QGroupBox#freFormato { background-color: rgb(255,192,255); border: 2px solid #b070b0; border-radius: 6px;"
        " margin-top: 0px; } QGroupBox#freFormato::title { subcontrol-origin: padding; left: 8px; top: 1px; }"));
    optLista = new QRadioButton(QStringLiteral("Lista"), freFormato);
    optLista->setObjectName(QStringLiteral("optLista"));
    optLista->setGeometry(tw(720, 240, 1572, 400));
    optLista->setFont(carattere(12));
    optGriglia = new QRadioButton(QStringLiteral("Griglia"), freFormato);
    optGriglia->setObjectName(QStringLiteral("optGriglia"));
    optGriglia->setGeometry(tw(3000, 240, 2052, 400));
    optGriglia->setFont(carattere(12));
    // Lista starts checked, which matches the table buttons starting enabled.
    optLista->setChecked(true);
    Image1 = new QLabel(m_area);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(tw(1152, 1464, 768, 708));
    mostraImmagine(Image1, QStringLiteral("numbola"));

    // Tab order as designed.
    QWidget* ordine[] = {cmdProviamo, cmdChiSei, cmdTentativi, cmdOpzioni};
    for (int i = 0; i + 1 < 4; ++i)
        setTabOrder(ordine[i], ordine[i + 1]);
    setTabOrder(cmdOpzioni, optTab[0]);
    for (int i = 0; i < 9; ++i)
        setTabOrder(optTab[i], optTab[i + 1]);
    setTabOrder(optTab[9], cmdEsci);
    setTabOrder(cmdEsci, optLista);
    setTabOrder(optLista, optGriglia);

    auto* menu = menuBar()->addMenu(QStringLiteral("&Informazioni"));
    menuBar()->setObjectName(QStringLiteral("mnuBarra"));
    menu->setObjectName(QStringLiteral("mnuInformazioni"));
    auto* vedo = menu->addAction(QStringLiteral("&Vedo i lavori eseguiti "));
    vedo->setObjectName(QStringLiteral("mnuVedo"));
    auto* prodotto = menu->addAction(QStringLiteral("Informazioni sul &Prodotto"));
    prodotto->setObjectName(QStringLiteral("mnuProdotto"));

    connect(cmdChiSei, &QPushButton::clicked, this, &frmInizio::cmdChiSei_Click);
    connect(cmdProviamo, &QPushButton::clicked, this, &frmInizio::cmdProviamo_Click);
    connect(cmdOpzioni, &QPushButton::clicked, this, &frmInizio::cmdOpzioni_Click);
    connect(cmdTentativi, &QPushButton::clicked, this, &frmInizio::cmdTentativi_Click);
    connect(cmdEsci, &QPushButton::clicked, this, &frmInizio::cmdEsci_Click);
    connect(optLista, &QRadioButton::clicked, this, &frmInizio::optLista_Click);
    connect(optGriglia, &QRadioButton::clicked, this, &frmInizio::optGriglia_Click);
    connect(vedo, &QAction::triggered, this, &frmInizio::mnuVedo_Click);
    connect(prodotto, &QAction::triggered, this, &frmInizio::mnuProdotto_Click);

    // Load: the shared state and the register.
    auto& m = mdlApplicazione::instance();
    // The shared state is initialised from the working directory, and the register path comes from
    // it.
    m.Inizializza(QDir::currentPath());
    QString perche;
    // A register that exists or could be created but is not writable gives the read-only message.
    // Otherwise a reason from a failed creation gives the creation message. Both are queued, so
    // they appear once the event loop runs rather than during construction.
    if (RegistroLavori(m.PercorsoRegistro).creaSeManca(&perche) && !QFileInfo(m.PercorsoRegistro).isWritable())
        QMetaObject::invokeMethod(
            this,
            [this, path = m.PercorsoRegistro] {
                errore(this, QStringLiteral("Il registro dei lavori\n%1\nè di sola lettura.\n\n"
                                            "Si può lavorare lo stesso: i lavori finiti saranno conservati e "
                                            "scritti appena il registro sarà scrivibile.")
                                 .arg(path));
            },
            Qt::QueuedConnection);
    else if (!perche.isEmpty())
        QMetaObject::invokeMethod(
            this,
            [this, path = m.PercorsoRegistro, perche] {
                errore(this, QStringLiteral("Non è stato possibile creare il registro dei lavori\n%1\n\nMotivo: %2.\n\n"
                                            "Si può lavorare lo stesso: i lavori finiti saranno conservati e "
                                            "scritti appena il registro sarà scrivibile.")
                                 .arg(path, perche));
            },
            Qt::QueuedConnection);

    // The design size is px(7848) = 654 by px(6216) = 518 pixels.
    new Centratore(m_area, QSize(px(7848), px(6216)), {QStringLiteral("optGriglia"), QStringLiteral("optLista")});
    // The menu bar height is added so that the central area gets the full design size.
    resize(px(7848), px(6216) + menuBar()->sizeHint().height());
}

bool frmInizio::grigliaScelta() const
{
    return optGriglia->isChecked();
}

// Cancelling the dialog clears the name, and an empty name gets no greeting.
void frmInizio::cmdChiSei_Click()
{
    auto& m = mdlApplicazione::instance();
    bool ok = false;
    QInputDialog dlg(this);
    dlg.setWindowTitle(QStringLiteral("Chi Sei?"));
    dlg.setLabelText(QStringLiteral("Come ti chiami?"));
    dlg.setObjectName(QStringLiteral("dlgChiSei"));
    ok = dlg.exec() == QDialog::Accepted;
    m.NomeStudente = ok ? dlg.textValue() : QString();
    if (!m.NomeStudente.isEmpty())
        avviso(this, QStringLiteral("Ciao ") + m.NomeStudente + QStringLiteral("!"));
}

// The outcome of Avvia decides what happens. A missing name warns and asks for it, without
// starting afterwards. A missing table warns, except in mode ACaso. Lista and Griglia run their
// window maximised and modal.
void frmInizio::cmdProviamo_Click()
{
    auto& m = mdlApplicazione::instance();
    const int tabella = m_tabelle->checkedId();
    switch (m.Avvia(optLista->isChecked(), tabella, RandomSource::instance())) {
    case mdlApplicazione::Avvio::NomeMancante:
        avviso(this, QStringLiteral("Non so come ti chiami!\r\nPrima di iniziare dimmi CHI SEI"));
        cmdChiSei_Click();
        return;
    case mdlApplicazione::Avvio::NessunaNumbola:
        if (m.Modo != mdlApplicazione::ACaso)
            avviso(this, QStringLiteral("Seleziona almeno una Numbola!"));
        return;
    case mdlApplicazione::Avvio::Lista: {
        frmTabella f(this);
        massimizza(&f);
        f.exec();
        return;
    }
    case mdlApplicazione::Avvio::Griglia: {
        frmGriglia f(this);
        massimizza(&f);
        f.exec();
        return;
    }
    }
}

void frmInizio::cmdOpzioni_Click()
{
    mdlApplicazione::instance().Modo = 1;
    // The options dialog is told whether the grid format is chosen.
    frmOpzioni f(grigliaScelta(), this);
    f.exec();
}

void frmInizio::cmdTentativi_Click()
{
    frmTentativi f(this);
    f.exec();
}

// Lista lets the pupil choose a table again.
void frmInizio::optLista_Click()
{
    for (auto* o : optTab)
        o->setEnabled(true);
    lblInvito->setText(QStringLiteral("Quale numbola proviamo?"));
}

// The grid covers every table, so single tables cannot be chosen.
void frmInizio::optGriglia_Click()
{
    for (auto* o : optTab)
        o->setEnabled(false);
    lblInvito->setText(QStringLiteral("Proviamo tutte le NUMBOLE!"));
}

void frmInizio::cmdEsci_Click()
{
    close();
}

// If kept works remain and a last attempt to write them fails, the pupil is asked whether to quit
// anyway, with No as the default. Answering No ignores the close, and the window stays. Otherwise
// the application quits explicitly.
void frmInizio::closeEvent(QCloseEvent* e)
{
    auto& m = mdlApplicazione::instance();
    if (!m.LavoriInAttesa.isEmpty() && !registraInAttesa(this, true)) {
        const int n = int(m.LavoriInAttesa.size());
        // The message counts the kept works; for example, 3 gives "3 lavori finiti non sono stati
        // scritti…".
        const QString quanti = n == 1 ? QStringLiteral("Un lavoro finito non è stato scritto nel registro e andrebbe perduto.")
                                      : QStringLiteral("%1 lavori finiti non sono stati scritti nel registro e andrebbero perduti.").arg(n);
        const bool esci = domandaSiNo(this, quanti + QStringLiteral("\n\nVuoi uscire lo stesso?"), QMessageBox::No);
        if (!esci) {
            e->ignore();
            return;
        }
    }
    e->accept();
    qApp->quit();
}

void frmInizio::mnuVedo_Click()
{
    // The works viewer opens from inside this login and only after a correct code; exec returns
    // when both are closed.
    frmAccessoLavori f(this);
    f.exec();
}

void frmInizio::mnuProdotto_Click()
{
    frmAbout f(this);
    f.exec();
}
