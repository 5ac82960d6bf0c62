// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramWindow.h"

#include "Ridimensionatore.h"
#include "Rounding.h"
#include "ScreenFit.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {
QList<QPointer<ProgramWindow>>& loadedList()
{
    static QList<QPointer<ProgramWindow>> list;
    return list;
}
} // namespace

ProgramWindow::ProgramWindow(const QString& name, const QString& title, int designWidthTwips,
                             int designHeightTwips)
    : m_designClient(px(designWidthTwips), px(designHeightTwips))
{
    setObjectName(name);
    setWindowTitle(title);
    setAttribute(Qt::WA_DeleteOnClose, false);
    m_client = new QWidget(this);
    m_client->installEventFilter(this);
    setCentralWidget(m_client);
    m_client->resize(m_designClient);
    resize(m_designClient);
}

ProgramWindow::~ProgramWindow()
{
    loadedList().removeAll(this);
}

int ProgramWindow::px(double twips)
{
    return static_cast<int>(roundHalfEven(twips / 15.0));
}

QMenuBar* ProgramWindow::barraMenu()
{
    QMenuBar* bar = menuBar();
    bar->setNativeMenuBar(false);
    return bar;
}

void ProgramWindow::placeTwips(QWidget* control, int left, int top, int width, int height)
{
    if (control->parentWidget() == this)
        control->setParent(m_client);
    control->setProperty("designControl", true);
    control->setGeometry(px(left), px(top), px(width), px(height));
}

QList<ProgramWindow*> ProgramWindow::loadedWindows()
{
    QList<ProgramWindow*> out;
    for (const auto& w : loadedList())
        if (w && w->m_loaded)
            out << w;
    return out;
}

void ProgramWindow::mostra()
{
    if (!m_loaded) {
        m_loaded = true;
        loadedList().removeAll(this);
        loadedList().append(this);
        Form_Load();
    }
    if (m_schermoIntero)
        applicaSchermoIntero();
    show();
    raise();
    activateWindow();
}

void ProgramWindow::scarica()
{
    if (!m_loaded)
        return;
    hide();
    unloadBookkeeping();
}

void ProgramWindow::unloadBookkeeping()
{
    m_loaded = false;
    m_activationPending = false;
    loadedList().removeAll(this);
    if (Ridimensionatore && Ridimensionatore->SourceForm() == this)
        Ridimensionatore.reset();
    Form_Unload();
    // An unloaded window gives its screen buffer back (up to a whole screen
    // of pixels); showing it again makes a new one.  (A moment later: the
    // window that follows opens first.)
    QPointer<ProgramWindow> self(this);
    QTimer::singleShot(500, this, [self] {
        if (self && !self->m_loaded && !self->isVisible() && self->testAttribute(Qt::WA_WState_Created))
            self->destroy();
    });
}

void ProgramWindow::Form_Load()
{
    LegaRidimensionatore();
}

void ProgramWindow::LegaRidimensionatore()
{
    // Everything that is no design control (menu bar, status bar, Qt's own
    // parts) keeps its place: the window lays it out itself.
    for (QWidget* w : m_client->findChildren<QWidget*>())
        if (!w->property("designControl").toBool() && !w->property("Tag").isValid())
            w->setProperty("Tag", QStringLiteral("@"));
    Ridimensionatore = std::make_unique<clsResize>();
    Ridimensionatore->setSourceForm(this);
    Ridimensionatore->SizeFormToScreen(75);
}

void ProgramWindow::RiempiSchermo()
{
    m_schermoIntero = true;
    applicaSchermoIntero();
}

void ProgramWindow::applicaSchermoIntero()
{
    QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    // Given back as a normal window, it takes the size it has before it
    // first fills the screen (its loading size).
    ScreenFit::keepRestoredOnScreen(this);
    // A window manager forgets the state of a window that was hidden: it is
    // asked for again.
    if (!isVisible() && (windowState() & Qt::WindowFullScreen))
        setWindowState(windowState() & ~Qt::WindowFullScreen);
    // Where no window manager makes it full screen, it covers the screen.
    if (!(windowState() & Qt::WindowFullScreen))
        setGeometry(s->geometry());
    setWindowState((windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized)) | Qt::WindowFullScreen);
}

void ProgramWindow::programmaAttivazione()
{
    if (m_activationPending)
        return;
    m_activationPending = true;
    QPointer<ProgramWindow> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self || !self->m_activationPending)
            return;
        self->m_activationPending = false;
        if (self->m_loaded && self->isVisible()) {
            ++self->m_activations;
            self->Form_Activate();
            if (self)
                emit self->attivata();
        }
    });
}

bool ProgramWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The client area changed size: rescale the design controls.
    if (watched == m_client && event->type() == QEvent::Resize) {
        if (Ridimensionatore && Ridimensionatore->SourceForm() == this)
            Ridimensionatore->ResizeControls();
        if (m_scaleFonts)
            scaleFonts();
        layoutFrame();
    }
    return QMainWindow::eventFilter(watched, event);
}

void ProgramWindow::scaleFonts()
{
    if (m_designClient.isEmpty())
        return;
    const double ratio = std::min(double(m_client->width()) / m_designClient.width(),
                                  double(m_client->height()) / m_designClient.height());
    const double factor = std::sqrt(std::max(ratio, 0.25));
    for (QWidget* w : m_client->findChildren<QWidget*>()) {
        if (!w->property("designControl").toBool())
            continue;
        QVariant base = w->property("designPointSize");
        if (!base.isValid()) {
            base = w->font().pointSizeF();
            w->setProperty("designPointSize", base);
        }
        if (base.toDouble() <= 0)
            continue;
        QFont f = w->font();
        f.setPointSizeF(base.toDouble() * factor);
        w->setFont(f);
    }
}

void ProgramWindow::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    if (!e->spontaneous())
        programmaAttivazione();
}

void ProgramWindow::closeEvent(QCloseEvent* e)
{
    if (m_loaded && Form_QueryUnload()) {
        e->ignore();
        return;
    }
    e->accept();
    if (m_loaded)
        unloadBookkeeping();
}
