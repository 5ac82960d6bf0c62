// SPDX-License-Identifier: GPL-3.0-or-later
#include "CupExerciseWindow.h"

#include "CupExerciseFrame.h"
#include "Form1.h"
#include "FormMenu.h"
#include "KeyRepeatGuard.h"
#include "PersonaggioFinestra.h"
#include "ScreenClock.h"
#include "SpeakingCharacter.h"
#include "StampaFPB.h"
#include "StampaPagina.h"
#include "StatoBrolle.h"

#include <QAction>
#include <QActionGroup>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

namespace {

// A single function-local slot shared by every exercise window: setStampaVeloce fills it and
// StampaVeloce calls it, falling back to StampaPagina::stampaVeloce while it is empty.
std::function<void(QWidget*)>& stampaVeloceFn()
{
    static std::function<void(QWidget*)> f;
    return f;
}

} // namespace

CupExerciseWindow::CupExerciseWindow(const QString& name, int designWidthTwips, int designHeightTwips)
    : BrolleWindow(name, designWidthTwips, designHeightTwips)
{
    setSchermoIntero(true);
    client()->setAutoFillBackground(true);
    client()->setMouseTracking(true);
    // A held key acts once; keys never act on the buttons.
    KeyRepeatGuard::guard(this);

    PicMerlino = new QWidget(client());
    PicMerlino->setObjectName(QStringLiteral("PicMerlino"));
    PicMerlino->hide();

    // The timer paces the scanning controller, which is given the timer only through
    // ScanningController::timerClock; the interval is the controller's own IntervalloFuoco.
    auto* timer = new QTimer(this);
    timer->setObjectName(QStringLiteral("Timer1"));
    timer->setInterval(ScanningController::IntervalloFuoco);
    m_scanning = std::make_unique<ScanningController>(ScanningController::Kind::Exercise, this,
                                                      ScanningController::timerClock(timer));
    m_scanning->setObjectName(name);
    // Told when the window has drawn itself (the highlight the child sees),
    // and, with an X server, when the server put the drawing on the screen.
    connect(this, &BrolleWindow::ridisegnata, m_scanning.get(), &ScanningController::painted);
    m_scanning->setDrawingTimer(ScreenClock::drawingTimer(this, m_scanning.get()));

    // Builds a tiny hidden widget that can hold the keyboard focus; its key events pass through
    // this window's eventFilter to the scanning controller, and AvviaScansione decides which of
    // the two holders is shown.
    auto creaPortatore = [this](const QString& nome) {
        auto* w = new QWidget(client());
        w->setObjectName(nome);
        w->setFocusPolicy(Qt::StrongFocus);
        w->setGeometry(0, 0, 4, 4);
        w->hide();
        w->installEventFilter(this);
        return w;
    };
    PictureScansioneManuale = creaPortatore(QStringLiteral("PictureScansioneManuale"));
    PictureScansioneAutomatica = creaPortatore(QStringLiteral("PictureScansioneAutomatica"));

    StatusBar1 = statusBar();
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    // The panels are filled from index 1 to 3, the same indices ScriviPannelli asks the logic for.
    for (int i = 1; i <= 3; ++i) {
        Pannello[i] = new QLabel(StatusBar1);
        Pannello[i]->setTextFormat(Qt::PlainText);
        Pannello[i]->setObjectName(QStringLiteral("Pannello%1").arg(i));
        StatusBar1->addWidget(Pannello[i], 1);
    }
    StatusBar1->setFixedHeight(px(500));
}

CupExerciseWindow::~CupExerciseWindow() = default;

// Connects the logic's signals, then builds the menus from its parameters and fills the panels;
// ScriviPannelli and creaMenu both rely on m_logic, so they run only after it has been set here.
void CupExerciseWindow::setLogic(CupExerciseFrame* logic)
{
    m_logic = logic;
    connect(m_logic, &CupExerciseFrame::pannelliCambiati, this, &CupExerciseWindow::ScriviPannelli);
    connect(m_logic, &CupExerciseFrame::segnoLivello, this, [this](int livello) {
        // Index 0 of mnuLiv is the null placeholder, so the loop starts at 1 and ticks only the
        // entry equal to livello.
        for (int i = 1; i < mnuLiv.size(); ++i)
            mnuLiv[i]->setChecked(i == livello);
    });
    connect(m_logic, &CupExerciseFrame::premioMostrato, this, [this] {
        if (Label1)
            Label1->clear();
    });
    creaMenu();
    ScriviPannelli();
}

void CupExerciseWindow::creaMenu()
{
    QMenuBar* barra = barraMenu();
    mnuLivelli = barra->addMenu(QStringLiteral("Livelli"));
    mnuLivelli->setObjectName(QStringLiteral("mnuLivelli"));
    mnuLiv.clear();
    // A placeholder at index 0, so that mnuLiv[i] is the entry for level i.
    mnuLiv.append(nullptr);
    for (int i = 1; i <= m_logic->parametri().livelloMassimo; ++i) {
        QAction* a = mnuLivelli->addAction(QString::number(i));
        a->setObjectName(QStringLiteral("mnuLiv"));
        a->setProperty("Index", i);
        a->setCheckable(true);
        a->setChecked(i == 1);
        // Only the first twelve levels get a function key: level 3, for instance, gives Qt::Key_F1
        // + 2, which is F3; levels above 12 have no shortcut.
        if (i <= 12)
            a->setShortcut(QKeySequence(Qt::Key_F1 + (i - 1)));
        connect(a, &QAction::triggered, this, [this, i] { mnuLiv_Click(i); });
        mnuLiv.append(a);
    }

    mnuSt = barra->addMenu(QStringLiteral("&Stampa"));
    mnuSt->setObjectName(QStringLiteral("mnuSt"));
    mnuStEserc = mnuSt->addAction(QStringLiteral("veloce"));
    mnuStEserc->setObjectName(QStringLiteral("mnuStEserc"));
    mnuStEserc->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(mnuStEserc, &QAction::triggered, this, &CupExerciseWindow::mnuStEserc_Click);
    mnuStPg = mnuSt->addMenu(QStringLiteral("con opzioni"));
    mnuStPg->setObjectName(QStringLiteral("mnuStPg"));
    mnuStOr = mnuStPg->addAction(QStringLiteral("foglio orizzontale"));
    mnuStOr->setObjectName(QStringLiteral("mnuStOr"));
    mnuStOr->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    connect(mnuStOr, &QAction::triggered, this, &CupExerciseWindow::mnuStOr_Click);
    mnuStVer = mnuStPg->addAction(QStringLiteral("foglio verticale"));
    mnuStVer->setObjectName(QStringLiteral("mnuStVer"));
    mnuStVer->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    connect(mnuStVer, &QAction::triggered, this, &CupExerciseWindow::mnuStVer_Click);
    mnuPag = mnuSt->addAction(QStringLiteral("figura da colorare"));
    mnuPag->setObjectName(QStringLiteral("mnuPag"));
    mnuPag->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    connect(mnuPag, &QAction::triggered, this, &CupExerciseWindow::mnuPag_Click);

    mnuEsci = barra->addAction(QStringLiteral("&Esci"));
    mnuEsci->setObjectName(QStringLiteral("mnuEsci"));
    connect(mnuEsci, &QAction::triggered, this, &CupExerciseWindow::mnuEsci_Click);
}

void CupExerciseWindow::ScriviPannelli()
{
    if (!m_logic)
        return;
    for (int i = 1; i <= 3; ++i)
        Pannello[i]->setText(m_logic->pannello(i));
}

// --- loading, activation, resizing ----------------------------------------------

void CupExerciseWindow::Form_Load()
{
    // The base loads first; the character comes next, and the logic opens only after that.
    BrolleWindow::Form_Load(); // Ridimensionatore bound, 75 % of the screen
    PersonaggioFinestra::CaricaPersonaggio(Merlino, this);
    if (m_logic)
        m_logic->Apri();
}

void CupExerciseWindow::Form_Unload()
{
    // Scanning ends before the character is unloaded.
    m_scanning->end();
    PersonaggioFinestra::ScaricaPersonaggio(Merlino);
}

QList<QWidget*> CupExerciseWindow::controlliPuntatore() const
{
    QList<QWidget*> l;
    for (QPushButton* b : Command1)
        l.append(b);
    return l;
}

QWidget* CupExerciseWindow::controlloTesto() const
{
    return Label1;
}

QList<QWidget*> CupExerciseWindow::pulsantiColorati() const
{
    return controlliPuntatore();
}

QList<QWidget*> CupExerciseWindow::pulsantiScansione() const
{
    return controlliPuntatore();
}

void CupExerciseWindow::coloraPulsante(QWidget* pulsante, const QColor& colore)
{
    if (!pulsante)
        return;
    // Both the Button and the Window roles are set and the background is auto-filled, so that the
    // chosen colour fills the widget.
    QPalette pal = pulsante->palette();
    pal.setColor(QPalette::Button, colore);
    pal.setColor(QPalette::Window, colore);
    pulsante->setPalette(pal);
    pulsante->setAutoFillBackground(true);
}

void CupExerciseWindow::Form_Activate()
{
    const Impostazioni& imp = Brolle::Imp;
    // 1. the whole screen
    RiempiSchermo();
    // 2.-4. the character
    PersonaggioFinestra::ImpostaMerlino(Merlino.get());
    // The character is placed against PicMerlino only while speech is on; PicMerlino is hidden
    // again afterwards in both cases.
    if (imp.ParlatoAttivo)
        PersonaggioFinestra::PosizionaPersonaggio(Merlino.get(), PicMerlino);
    PassoParlato(imp.ParlatoAttivo);
    PicMerlino->hide();
    // 5. pointers
    if (imp.CursoreDiSistema)
        for (QWidget* w : controlliPuntatore())
            if (w)
                w->setCursor(Qt::ArrowCursor);
    // 6. background
    if (!imp.ColoriVari) {
        QPalette pal = client()->palette();
        pal.setColor(QPalette::Window, coloreQt(imp.ColoreSfondo));
        client()->setPalette(pal);
    }
    // 7. the text control
    if (QWidget* t = controlloTesto()) {
        QPalette pal = t->palette();
        pal.setColor(QPalette::Window, coloreQt(imp.ColoreSfondoTesto));
        pal.setColor(QPalette::Base, coloreQt(imp.ColoreSfondoTesto));
        pal.setColor(QPalette::WindowText, coloreQt(imp.ColoreFont));
        pal.setColor(QPalette::Text, coloreQt(imp.ColoreFont));
        t->setPalette(pal);
        t->setAutoFillBackground(true);
        QFont f = t->font();
        f.setFamily(imp.FontTesto);
        // A size of zero or less leaves the control's current point size in place.
        if (imp.DimensioneFont > 0)
            f.setPointSize(imp.DimensioneFont);
        t->setFont(f);
    }
    // 8. the buttons
    for (QWidget* b : pulsantiColorati())
        coloraPulsante(b, coloreQt(imp.ColorePulsanti));
    // The window's own steps run here, after the common colours and before the level menu and
    // scanning.
    PassiPropri();
    // 10. the level menu only while the teacher chooses the level
    if (mnuLivelli)
        mnuLivelli->menuAction()->setVisible(!imp.PassaggioLivelli);
    // 11. scanning (the hover follows the buttons and the text)
    for (QPushButton* b : Command1) {
        b->installEventFilter(this);
        b->setMouseTracking(true);
    }
    if (QWidget* t = controlloTesto()) {
        t->installEventFilter(this);
        t->setMouseTracking(true);
    }
    // Scanning starts before the logic's activation, which runs last.
    AvviaScansione();
    // 12.-17. level, counters, panels, movie, first exercise
    StatusBar1->setFixedHeight(px(500));
    if (m_logic)
        m_logic->Attiva();
}

void CupExerciseWindow::AvviaScansione()
{
    const Impostazioni& imp = Brolle::Imp;
    // Modes outside 0 to 3 count as 0; for example ModalitaInput 7 scans as mode 0, where the keys
    // do nothing.
    const int modo = (imp.ModalitaInput >= 0 && imp.ModalitaInput <= 3) ? imp.ModalitaInput : 0;
    for (QWidget* b : pulsantiScansione()) {
        if (!b)
            continue;
        // The switches' keys belong to the key holders, never to a button;
        // with the mouse the keys do nothing at all.
        b->setFocusPolicy(Qt::NoFocus);
        if (modo != 0)
            b->setCursor(Qt::ArrowCursor);
    }
    // Modes 1 and 3 use the manual key holder and mode 2 the automatic one; in mode 0 both stay
    // hidden and no widget takes the keys.
    PictureScansioneManuale->setVisible(modo == 1 || modo == 3);
    PictureScansioneAutomatica->setVisible(modo == 2);
    if (modo != 0)
        ScreenClock::instance().watch(this);
    m_scanning->start(modo, imp.VelocitaScansione);
    // Mode 2 focuses the automatic holder; modes 1 and 3 focus the manual one.
    if (modo != 0)
        takeFocus(modo == 2);
}

void CupExerciseWindow::layoutFrame()
{
    // The character stays in its place at the window's new size.
    if (Merlino && !Merlino->isHidden())
        PersonaggioFinestra::SistemaPersonaggio(Merlino.get(), PicMerlino);
    // In mode 2, a FormMenu that is still loaded is unloaded here.
    if (Brolle::Imp.ModalitaInput == 2) {
        FormMenu& menu = FormMenu::instance();
        if (menu.isLoaded())
            menu.scarica();
    }
}

// --- scanning view ----------------------------------------------------------------

int CupExerciseWindow::choiceCount() const
{
    return static_cast<int>(Command1.size());
}

bool CupExerciseWindow::isUsable(int i) const
{
    // QList::value yields a null pointer for an index out of range, so any such index counts as
    // unusable.
    QPushButton* b = Command1.value(i);
    return b && b->isEnabled() && !b->isHidden();
}

void CupExerciseWindow::paint(int i, bool highlighted)
{
    coloraPulsante(Command1.value(i),
                   coloreQt(highlighted ? Brolle::Imp.ColoreSelezione : Brolle::Imp.ColorePulsanti));
}

QRect CupExerciseWindow::choiceArea(int i) const
{
    return ScreenClock::areaOnScreen(Command1.value(i));
}

// While visible, a highlight counts as drawn only once the window reports its repaint; a hidden
// window reports none.
bool CupExerciseWindow::paintsLater() const
{
    // A hidden window draws nothing: its highlight counts as drawn at once.
    return isVisible();
}

void CupExerciseWindow::takeFocus(bool automatic)
{
    QWidget* w = automatic ? PictureScansioneAutomatica : PictureScansioneManuale;
    // Only the holder shown for the current mode receives the focus; a hidden one is skipped.
    if (w && !w->isHidden())
        w->setFocus(Qt::OtherFocusReason);
}

bool CupExerciseWindow::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type t = event->type();
    if ((watched == PictureScansioneManuale || watched == PictureScansioneAutomatica)
        && (t == QEvent::KeyPress || t == QEvent::KeyRelease)) {
        auto* ke = static_cast<QKeyEvent*>(event);
        // A key press goes to the controller together with its auto-repeat flag and the moment of
        // the press; a key the controller claims is consumed, and any other falls through to the
        // base filter.
        const bool mio = t == QEvent::KeyPress
                             ? m_scanning->keyPressed(ke->key(), ke->isAutoRepeat(),
                                                      ScreenClock::instance().pressMoment(ke))
                             : m_scanning->keyReleased(ke->key(), ke->isAutoRepeat());
        if (mio)
            return true;
    }
    // Hovering over one of the Command1 buttons selects its index; hovering over the client area
    // or the text control counts as the background.
    if (t == QEvent::Enter || t == QEvent::MouseMove) {
        if (auto* b = qobject_cast<QPushButton*>(watched)) {
            const int i = static_cast<int>(Command1.indexOf(b));
            if (i >= 0)
                m_scanning->hoverChoice(i);
        } else if (watched == client() || (watched == controlloTesto() && watched)) {
            m_scanning->hoverBackground();
        }
    }
    return BrolleWindow::eventFilter(watched, event);
}

// --- menus -----------------------------------------------------------------------

void CupExerciseWindow::mnuLiv_Click(int Index)
{
    if (m_logic)
        m_logic->mnuLiv_Click(Index);
}

// Scanning stops first, then the logic closes, and the menu window is shown before this window
// unloads.
void CupExerciseWindow::mnuEsci_Click()
{
    m_scanning->stop();
    if (m_logic)
        m_logic->Esci();
    FormMenu::instance().mostra();
    scarica();
}

// A close from outside takes the same path as Esci and is always allowed.
bool CupExerciseWindow::Form_QueryUnload()
{
    mnuEsci_Click();
    return true;
}

void CupExerciseWindow::setStampaVeloce(std::function<void(QWidget*)> f)
{
    stampaVeloceFn() = std::move(f);
}

void CupExerciseWindow::StampaVeloce(QWidget* finestra)
{
    if (stampaVeloceFn())
        stampaVeloceFn()(finestra);
    else
        StampaPagina::stampaVeloce(finestra);
}

void CupExerciseWindow::mnuStEserc_Click()
{
    StampaVeloce(this);
}

void CupExerciseWindow::mnuStOr_Click()
{
    // The 2 here and the 1 in mnuStVer_Click match the horizontal and vertical sheet entries of
    // the menu; the dialog is modal, so activation is scheduled again once it returns.
    StampaFPB(this, 10, 10, 100, 100, 2, QString());
    // the dialog was modal: the exercise starts over
    programmaAttivazione();
}

void CupExerciseWindow::mnuStVer_Click()
{
    StampaFPB(this, 10, 10, 100, 100, 1, QString());
    programmaAttivazione();
}

void CupExerciseWindow::mnuPag_Click()
{
    // Form1 is shown over this window and waited for; mostraModale then runs this window's
    // activation again.
    mostraModale(&Form1::instance());
}
