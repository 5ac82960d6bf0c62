// SPDX-License-Identifier: GPL-3.0-or-later
#include "KeyRepeatGuard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

#ifdef LURENA_XCB_XKB
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
// The XKB header names a member "explicit", which C++ reserves.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#include <cstdlib>
#endif

namespace {

const char* const kGuarded = "lurenaUnaPressione";

// Asks the X server to send a held key as presses without releases in
// between (XKB's detectable auto-repeat, for this program's connection), and
// reads how soon a held key repeats.  False when it cannot be had.
bool askServer(int* repeatDelayMs, int* repeatIntervalMs)
{
#ifdef LURENA_XCB_XKB
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c)
        return false;
    xcb_xkb_use_extension_reply_t* use =
        xcb_xkb_use_extension_reply(c, xcb_xkb_use_extension(c, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION), nullptr);
    const bool xkb = use && use->supported;
    std::free(use);
    if (!xkb)
        return false;
    if (xcb_xkb_get_controls_reply_t* controls =
            xcb_xkb_get_controls_reply(c, xcb_xkb_get_controls(c, XCB_XKB_ID_USE_CORE_KBD), nullptr)) {
        *repeatDelayMs = controls->repeatDelay;
        *repeatIntervalMs = controls->repeatInterval;
        std::free(controls);
    }
    const uint32_t flag = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
    xcb_generic_error_t* error = nullptr;
    xcb_xkb_per_client_flags_reply_t* reply = xcb_xkb_per_client_flags_reply(
        c, xcb_xkb_per_client_flags(c, XCB_XKB_ID_USE_CORE_KBD, flag, flag, 0, 0, 0), &error);
    const bool on = reply && !error && (reply->supported & flag) && (reply->value & flag);
    std::free(reply);
    std::free(error);
    return on;
#else
    (void)repeatDelayMs;
    (void)repeatIntervalMs;
    return false;
#endif
}

// The top-level window a key event is for: the widget's window, or the
// widget that owns the native window the event came to first.
const QWidget* topLevelOf(QObject* o)
{
    if (o->isWidgetType())
        return static_cast<QWidget*>(o)->window();
    if (o->isWindowType()) {
        const auto* w = static_cast<QWindow*>(o);
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t->windowHandle() == w)
                return t;
    }
    return nullptr;
}

} // namespace

KeyRepeatGuard& KeyRepeatGuard::instance()
{
    static QPointer<KeyRepeatGuard> guard;
    if (!guard)
        guard = new KeyRepeatGuard;
    return *guard;
}

void KeyRepeatGuard::guard(QWidget* window)
{
    instance();
    if (window)
        window->setProperty(kGuarded, true);
}

bool KeyRepeatGuard::isGuarded(const QWidget* window)
{
    return window && window->property(kGuarded).toBool();
}

KeyRepeatGuard::KeyRepeatGuard() : QObject(QCoreApplication::instance())
{
    const bool asIfWithout = qEnvironmentVariable("LURENA_KEY_CONFIRM") == QLatin1String("1");
    int delay = 660;
    int interval = 40;
    if (!asIfWithout)
        m_detectable = askServer(&delay, &interval);
    // A press this long after the last one of a key that seemed down is a
    // new press: its release was lost (it went to no window, or to another
    // program).
    m_staleMs = quint64(qMax(delay, interval)) + 2 * quint64(qMax(interval, 0)) + 250;
    m_confirm = asIfWithout || (!m_detectable && QGuiApplication::platformName() == QLatin1String("xcb"));
    if (m_confirm)
        sendMarksThroughX();
    m_heldTimer.setInterval(10);
    connect(&m_heldTimer, &QTimer::timeout, this, [this] { deliverHeld(false); });
    // Keys released while another program had the keyboard never come here.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
        if (s != Qt::ApplicationActive)
            forgetAll();
    });
    QCoreApplication::instance()->installEventFilter(this);
}

void KeyRepeatGuard::sendMarksThroughX()
{
#ifdef LURENA_XCB_XKB
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c)
        return;
    const xcb_setup_t* setup = xcb_get_setup(c);
    const xcb_screen_t* screen = setup ? xcb_setup_roots_iterator(setup).data : nullptr;
    if (!screen)
        return;
    // A window of the guard's own, never shown: a mark sent to it with no
    // event mask comes back to this program alone.
    m_markWindow = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, m_markWindow, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    QCoreApplication::instance()->installNativeEventFilter(this);
    m_sendMark = [c, window = m_markWindow](quint32 id) {
        // The mark is a key press (key code 0, never a real key) so that it
        // keeps its place among the key events: Qt holds key events back
        // in loops that leave user input for later, and the mark with them.
        xcb_key_press_event_t mark{};
        mark.response_type = XCB_KEY_PRESS;
        mark.detail = 0;
        mark.time = id;
        mark.root = window;
        mark.event = window;
        mark.same_screen = 1;
        xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&mark));
        return xcb_flush(c) > 0;
    };
#endif
}

bool KeyRepeatGuard::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
#ifdef LURENA_XCB_XKB
    if (m_markWindow == 0 || eventType != "xcb_generic_event_t")
        return false;
    const auto* e = static_cast<const xcb_generic_event_t*>(message);
    if ((e->response_type & 0x7f) != XCB_KEY_PRESS)
        return false;
    const auto* press = static_cast<const xcb_key_press_event_t*>(message);
    if (press->event != m_markWindow || press->detail != 0)
        return false;
    markArrived(press->time);
    return true;
#else
    (void)eventType;
    (void)message;
    return false;
#endif
}

void KeyRepeatGuard::setMarkSender(MarkSender send)
{
    m_sendMark = std::move(send);
}

void KeyRepeatGuard::markArrived(quint32 id)
{
    // Only noted: the events read before the mark are still on their way to
    // the windows; the held releases are looked at on the timer's next turn.
    if (qint32(id - m_markBack) > 0)
        m_markBack = id;
}

void KeyRepeatGuard::setConfirmReleases(bool on)
{
    if (!on)
        deliverHeld(true);
    m_confirm = on;
}

bool KeyRepeatGuard::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type t = event->type();
    if (t != QEvent::KeyPress && t != QEvent::KeyRelease && t != QEvent::ShortcutOverride)
        return false;
    if (event == m_replaying)
        return false;
    auto* ke = static_cast<QKeyEvent*>(event);
    const QWidget* window = topLevelOf(watched);
    const bool guarded = isGuarded(window);
    // Buttons answer the mouse only.
    if (guarded && t != QEvent::ShortcutOverride && qobject_cast<QAbstractButton*>(watched))
        return true;

    // Keys are told apart by Qt's key code: the shortcut check that comes
    // before a press does not always carry the keyboard's own code.
    const quint32 key = quint32(ke->key());
    Seen now;
    now.event = event;
    now.receiver = watched;
    now.type = t;
    now.key = key;
    now.timestamp = ke->timestamp();
    now.autoRepeat = ke->isAutoRepeat();
    // The same event on its way on (from the native window to the focus
    // widget and its parents) keeps the first verdict.
    const bool again = m_last.event == event && m_last.receiver != watched && m_last.type == t
                       && m_last.key == key && m_last.timestamp == now.timestamp
                       && m_last.autoRepeat == now.autoRepeat;
    now.block = again ? m_last.block : decide(watched, window, guarded, ke, key);
    m_last = now;
    if (now.block && t == QEvent::ShortcutOverride)
        ke->accept(); // taken: no shortcut, and the press that follows is dropped
    return now.block;
}

bool KeyRepeatGuard::decide(QObject* watched, const QWidget* window, bool guarded, QKeyEvent* ke, quint32 key)
{
    const QEvent::Type t = ke->type();
    const quint64 ts = ke->timestamp();
    if (t == QEvent::KeyPress || t == QEvent::ShortcutOverride) {
        auto held = m_held.find(key);
        if (held != m_held.end()) {
            if (held->second.event->timestamp() == ts) {
                // With the release held back, at the same moment: the
                // auto-repeat's pair.  The key is still down.
                m_held.erase(held);
                if (m_held.empty())
                    m_heldTimer.stop();
                return guarded;
            }
            // Pressed again after a real release: the release goes first.
            release(key);
        }
        if (ke->isAutoRepeat())
            return guarded;
        auto it = m_down.find(key);
        if (it != m_down.end() && (ts < it->last || ts - it->last > m_staleMs))
            it = m_down.end(); // not the auto-repeat: pressed again
        if (it != m_down.end()) {
            // The shortcut check comes first with the same key event.
            if (t == QEvent::KeyPress && it->announced && it->timestamp == ts && it->window == window) {
                it->announced = false;
                return false;
            }
            it->last = ts;
            return guarded;
        }
        m_down.insert(key, Down{ts, ts, window, t == QEvent::ShortcutOverride, ke->nativeScanCode()});
        return false;
    }

    // A release.
    if (ke->isAutoRepeat())
        return guarded;
    auto it = m_down.find(key);
    if (it == m_down.end() && ke->nativeScanCode() != 0) {
        // The same key may have another code now (a modifier let go first).
        for (auto d = m_down.begin(); d != m_down.end(); ++d)
            if (d->scanCode == ke->nativeScanCode()) {
                key = d.key();
                it = d;
                break;
            }
    }
    if (it == m_down.end())
        return guarded; // its press went elsewhere
    if (it->window != window) {
        m_down.erase(it);
        return guarded;
    }
    if (guarded && m_confirm) {
        Held h;
        h.receiver = watched;
        h.event.reset(ke->clone());
        h.since.start();
        if (m_sendMark) {
            quint32 id = ++m_lastMark;
            if (id == 0)
                id = ++m_lastMark;
            if (m_sendMark(id))
                h.mark = id;
        }
        m_held[key] = std::move(h);
        if (!m_heldTimer.isActive())
            m_heldTimer.start();
        return true;
    }
    m_down.erase(it);
    return false;
}

void KeyRepeatGuard::deliverHeld(bool all)
{
    QList<quint32> due;
    for (const auto& [key, held] : m_held) {
        const qint64 waited = held.since.elapsed();
        // A pair's press came with its release: once the mark sent behind
        // the release is back, it would have been read.
        if (all || waited >= MarkWaitMs || (waited >= ConfirmMs && (held.mark == 0 || markBack(held.mark))))
            due << key;
    }
    for (quint32 key : due)
        release(key);
}

void KeyRepeatGuard::release(quint32 key)
{
    auto it = m_held.find(key);
    if (it == m_held.end())
        return; // delivered meanwhile, by a nested call
    Held h = std::move(it->second);
    m_held.erase(it);
    if (m_held.empty())
        m_heldTimer.stop();
    m_down.remove(key);
    if (h.receiver) {
        const QEvent* before = m_replaying;
        m_replaying = h.event.get();
        QCoreApplication::sendEvent(h.receiver, h.event.get());
        m_replaying = before;
    }
}

void KeyRepeatGuard::forgetAll()
{
    deliverHeld(true);
    m_down.clear();
    m_last = Seen{};
}
