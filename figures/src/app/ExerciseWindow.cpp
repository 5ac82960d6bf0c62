// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExerciseWindow.h"

#include "ExerciseLogic.h"
#include "FormMenu.h"
#include "Modulo1.h"
#include "Scene.h"
#include "SceneCache.h"
#include "ScenePlayer.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QStatusBar>

// Builds the parts every exercise window shares: the two menu items, the movie, and the status bar
// with its two panels. The steps run in order, so the logic can be handed the player's scene once
// the player exists, and layoutFrame() runs last, when all the parts are in place.
ExerciseWindow::ExerciseWindow(const QString& name, ExerciseLogic* logic, bool movieFillsClient,
                               int designWidthTwips, int designHeightTwips)
    : ZembriniWindow(name, designWidthTwips, designHeightTwips), m_logic(logic),
      m_movieFills(movieFillsClient)
{
    // The logic becomes a child of the window, so Qt deletes it together with the window.
    m_logic->setParent(this);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 255));
    setPalette(pal);
    // The window fills its own background (paintEvent()).
    setAttribute(Qt::WA_OpaquePaintEvent);

    // These are the default menu texts; their object names are what identify the items.
    mnuAzzera = new QAction(QStringLiteral("&Azzera esercizi"), this);
    mnuAzzera->setObjectName(QStringLiteral("mnuAzzera"));
    mnuEsci = new QAction(QStringLiteral("&Esci"), this);
    mnuEsci->setObjectName(QStringLiteral("mnuEsci"));
    barraMenu()->addAction(mnuAzzera);
    barraMenu()->addAction(mnuEsci);
    QFont menuFont = barraMenu()->font();
    menuFont.setPointSizeF(12);
    barraMenu()->setFont(menuFont);
    connect(mnuAzzera, &QAction::triggered, this, &ExerciseWindow::mnuAzzera_Click);
    connect(mnuEsci, &QAction::triggered, this, &ExerciseWindow::mnuEsci_Click);

    ShockwaveFlash1 = new ScenePlayer(client());
    ShockwaveFlash1->setObjectName(QStringLiteral("ShockwaveFlash1"));
    // Only a movie that fills the client area gets the "@" tag; a movie placed with placeTwips()
    // has no tag.
    if (m_movieFills)
        ShockwaveFlash1->setProperty("Tag", QStringLiteral("@"));
    // The logic gets the scene of this player, so what it does acts on the movie shown here, and
    // the movie's FSCommand signals go back to it.
    m_logic->setScene(ShockwaveFlash1->scene());
    connect(ShockwaveFlash1, &ScenePlayer::FSCommand, m_logic, &ExerciseLogic::FSCommand);

    StatusBar1 = new QStatusBar;
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setProperty("Tag", QStringLiteral("@"));
    QFont f = StatusBar1->font();
    f.setPointSizeF(13);
    f.setBold(true);
    m_panel1 = new QLabel(QStringLiteral("Esatti"), StatusBar1);
    m_panel2 = new QLabel(QStringLiteral("Errati"), StatusBar1);
    // Both panels are added with stretch 1, so they split the status bar's width equally.
    for (QLabel* l : {m_panel1, m_panel2}) {
        l->setTextFormat(Qt::PlainText);
        l->setFont(f);
        l->setFrameShape(QFrame::StyledPanel);
        l->setFrameShadow(QFrame::Sunken);
        l->setContentsMargins(8, 0, 8, 0);
        StatusBar1->addWidget(l, 1);
    }
    m_panel1->setStyleSheet(QStringLiteral("color: #006400;"));
    m_panel2->setStyleSheet(QStringLiteral("color: #8B0000;"));
    // Form_Activate() applies px(500) to the status bar again, so this stored height is the value
    // computed at construction.
    m_statusHeight = px(500);
    StatusBar1->setFixedHeight(m_statusHeight);
    setStatusBar(StatusBar1);
    // The panels are refreshed only when the logic emits pannelliCambiati; until then they show
    // "Esatti" and "Errati".
    connect(m_logic, &ExerciseLogic::pannelliCambiati, this, &ExerciseWindow::aggiornaPannelli);
    layoutFrame();
}

QString ExerciseWindow::pannello1() const { return m_panel1->text(); }
QString ExerciseWindow::pannello2() const { return m_panel2->text(); }

void ExerciseWindow::aggiornaPannelli()
{
    m_panel1->setText(Modulo1::TestoPannello1());
    m_panel2->setText(Modulo1::TestoPannello2());
    // End-to-end tests read what the status bar shows from this file.
    const QString log = qEnvironmentVariable("LURENA_STATUS_LOG");
    if (!log.isEmpty()) {
        QFile f(log);
        // If the log file cannot be opened, this change is simply not logged and nothing reports
        // it.
        if (f.open(QIODevice::Append))
            f.write((objectName() + u'\t' + m_panel1->text() + u'\t' + m_panel2->text() + u'\n').toUtf8());
    }
}

void ExerciseWindow::layoutFrame()
{
    // A placed movie keeps the geometry placeTwips() gives it. The null check covers layouts that
    // run before the player is created.
    if (m_movieFills && ShockwaveFlash1)
        ShockwaveFlash1->setGeometry(client()->rect());
}

void ExerciseWindow::paintEvent(QPaintEvent* event)
{
    // A whole screen of new pixels when the window opens: filled by
    // several threads.
    QPainter p(this);
    // With WA_OpaquePaintEvent set, Qt does not clear the background first, so this fill must
    // cover the whole region being repainted.
    fillInBands(&p, event->region(), palette().color(QPalette::Window));
}

void ExerciseWindow::Form_Load()
{
    Scene::logStep("Form_Load");
    // The logic opens before the base load runs, which applies the language and the rescaling.
    m_logic->Apri();
    ZembriniWindow::Form_Load();
    // The window opens at its final size: the movie is drawn once, not first
    // at the loading size and again when the window fills the screen.
    RiempiSchermo();
    layoutFrame();
}

void ExerciseWindow::Form_Activate()
{
    Scene::logStep("Form_Activate");
    RiempiSchermo();
    StatusBar1->setFixedHeight(px(500));
    layoutFrame();
    // The logic starts only after the window, the status bar and the movie have their final sizes.
    m_logic->Attiva();
}

void ExerciseWindow::Form_Unload()
{
    m_logic->Chiudi();
    // An unloaded window gives its movie back; loading it again opens the
    // movie afresh.
    ShockwaveFlash1->scene()->closeMovie();
}

void ExerciseWindow::mnuAzzera_Click()
{
    m_logic->AzzeraContatori();
}

void ExerciseWindow::mnuEsci_Click()
{
    // The menu is shown before this window unloads.
    FormMenu::instance().mostra();
    scarica();
}
