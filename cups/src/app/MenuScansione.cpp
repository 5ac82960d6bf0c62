// SPDX-License-Identifier: GPL-3.0-or-later
#include "MenuScansione.h"

#include "FormMenu.h"
#include "ImmagineSvg.h"
#include "KeyRepeatGuard.h"
#include "ScreenClock.h"
#include "StatoBrolle.h"
#include "VociMenu.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QTimer>

namespace {
// The menu's input-mode step, installed before the menu is first shown.
const struct Installa
{
    Installa()
    {
        // This static object's constructor runs before main, so the input-mode step is registered
        // before FormMenu first applies a player's settings.
        FormMenu::setImpostaModalita([](FormMenu& menu) { MenuScansione::di(menu).imposta(); });
    }
} installa;
} // namespace

MenuScansione& MenuScansione::di(FormMenu& menu)
{
    // Finds the controller among the menu's direct children by object name, so repeated calls
    // share one instance; otherwise it creates one, which the menu owns as its QObject parent and
    // deletes with it.
    if (auto* s = menu.findChild<MenuScansione*>(QStringLiteral("MenuScansione"), Qt::FindDirectChildrenOnly))
        return *s;
    return *new MenuScansione(menu);
}

MenuScansione::MenuScansione(FormMenu& menu) : QObject(&menu), m_menu(menu)
{
    setObjectName(QStringLiteral("MenuScansione"));
    // A held key acts once.
    KeyRepeatGuard::guard(&menu);
    // The scanning controller uses the menu's Timer1 as its clock, so the highlight advances on
    // that timer.
    m_scanning = std::make_unique<ScanningController>(ScanningController::Kind::Menu, this,
                                                      ScanningController::timerClock(menu.Timer1));
    m_scanning->setObjectName(QStringLiteral("FormMenu"));
    // Told when the menu has drawn itself (the highlight the child sees).
    connect(&menu, &BrolleWindow::ridisegnata, m_scanning.get(), &ScanningController::painted);
    m_scanning->setDrawingTimer(ScreenClock::drawingTimer(&menu, m_scanning.get()));
    for (int i = 0; i < VociMenu::NumeroVoci; ++i) {
        // Both the label and the picture of each entry are watched, with mouse tracking on, so
        // hovering over either one reports that entry's "Index" property in eventFilter.
        for (QWidget* w : {static_cast<QWidget*>(menu.Command1[i]), static_cast<QWidget*>(menu.Image1[i])}) {
            if (w) {
                w->installEventFilter(this);
                w->setMouseTracking(true);
            }
        }
    }
    // Unloaded: the highlight goes with the menu.
    menu.installEventFilter(this);
    // The client area is watched too, so that hovering over empty background is reported apart
    // from hovering over an entry.
    menu.client()->installEventFilter(this);
    menu.client()->setMouseTracking(true);
    // These pictures receive the switch keys once takeFocus has given them focus.
    menu.PictureScansioneManuale->installEventFilter(this);
    menu.PictureScansioneAutomatica->installEventFilter(this);
}

void MenuScansione::imposta()
{
    const int modo = Brolle::Imp.ModalitaInput;
    // Modes 1 and 3 show the manual-scanning picture and mode 2 the automatic one; mode 0, or any
    // other value, hides both.
    const bool manuale = modo == 1 || modo == 3;
    const QColor sfondo = m_menu.palette().color(QPalette::Window);
    for (QWidget* w : {m_menu.PictureScansioneManuale, m_menu.PictureScansioneAutomatica}) {
        QPalette p = w->palette();
        // The pictures take the menu's background colour, so only their content stands out.
        p.setColor(QPalette::Window, sfondo);
        w->setPalette(p);
        w->setAutoFillBackground(true);
    }
    m_menu.PictureScansioneManuale->setVisible(manuale);
    m_menu.PictureScansioneAutomatica->setVisible(modo == 2);
    if (modo >= 1 && modo <= 3) {
        for (int i = 0; i < VociMenu::NumeroVoci; ++i)
            m_menu.Command1[i]->setCursor(Qt::ArrowCursor);
    }
    if (modo >= 1 && modo <= 3)
        ScreenClock::instance().watch(&m_menu);
    // The controller is started first, because its starting position is then copied into
    // PosizioneScansione.
    m_scanning->start(modo, Brolle::Imp.VelocitaScansione);
    m_menu.PosizioneScansione = m_scanning->position();
    // Focus goes to the visible scanning picture so that its key events reach eventFilter.
    if (modo >= 1 && modo <= 3)
        takeFocus(modo == 2);
}

int MenuScansione::choiceCount() const
{
    return VociMenu::NumeroVoci;
}

bool MenuScansione::isUsable(int i) const
{
    const QLabel* l = m_menu.Command1[i];
    // Entries that are disabled or hidden are skipped by the scanning.
    return l && l->isEnabled() && !l->isHidden();
}

void MenuScansione::paint(int i, bool highlighted)
{
    QLabel* l = m_menu.Command1[i];
    if (!l)
        return;
    QColor colore;
    // A highlighted entry takes the selection colour. With no scanning (mode 0), other entries
    // blend into the window background; in the scanning modes they take the button colour.
    if (highlighted)
        colore = coloreQt(Brolle::Imp.ColoreSelezione);
    else if (m_scanning->mode() == 0)
        colore = m_menu.palette().color(QPalette::Window);
    else
        colore = coloreQt(Brolle::Imp.ColorePulsanti);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, colore);
    l->setPalette(p);
    l->setAutoFillBackground(true);
    m_menu.PosizioneScansione = m_scanning->position();
}

void MenuScansione::select(int i)
{
    // The position is stored before AvviaEsercizi, because that call may unload the menu or end
    // the program.
    m_menu.PosizioneScansione = i;
    // The menu may unload or the program end: nothing of the menu is touched
    // afterwards.
    m_menu.AvviaEsercizi(i);
}

QRect MenuScansione::choiceArea(int i) const
{
    // Indices outside 0..NumeroVoci-1 give an empty rectangle.
    return i >= 0 && i < VociMenu::NumeroVoci ? ScreenClock::areaOnScreen(m_menu.Command1[i]) : QRect();
}

bool MenuScansione::paintsLater() const
{
    // A hidden menu draws nothing: its highlight counts as drawn at once.
    return m_menu.isVisible();
}

void MenuScansione::takeFocus(bool automatic)
{
    QWidget* w = automatic ? m_menu.PictureScansioneAutomatica : m_menu.PictureScansioneManuale;
    // Only a visible picture takes focus. For example, in mode 1, takeFocus(false) focuses the
    // manual picture.
    if (w && !w->isHidden())
        w->setFocus(Qt::OtherFocusReason);
}

bool MenuScansione::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type t = event->type();
    if (watched == &m_menu) {
        // Hidden by the program (unloaded, the program ending), not
        // minimised by the desktop.
        if (t == QEvent::Hide && !event->spontaneous())
            m_scanning->end();
        return false;
    }
    if ((watched == m_menu.PictureScansioneManuale || watched == m_menu.PictureScansioneAutomatica)
        && (t == QEvent::KeyPress || t == QEvent::KeyRelease)) {
        auto* ke = static_cast<QKeyEvent*>(event);
        const bool mio = t == QEvent::KeyPress
                             ? m_scanning->keyPressed(ke->key(), ke->isAutoRepeat(),
                                                      ScreenClock::instance().pressMoment(ke))
                             : m_scanning->keyReleased(ke->key(), ke->isAutoRepeat());
        // Returning the controller's verdict consumes the keys it handled; any other key is passed
        // on to the rest of the menu.
        return mio;
    }
    if (t == QEvent::Enter || t == QEvent::MouseMove) {
        if (watched == m_menu.client()) {
            m_scanning->hoverBackground();
        } else {
            // Entries are identified by their "Index" property; a watched widget without one
            // reports nothing.
            const QVariant indice = watched->property("Index");
            if (indice.isValid())
                m_scanning->hoverChoice(indice.toInt());
        }
    }
    return false;
}
