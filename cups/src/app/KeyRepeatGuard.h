// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractNativeEventFilter>
#include <QElapsedTimer>
#include <QHash>
#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>

class QWidget;

// One action per press in the windows a child plays in (the main menu and the
// six exercise windows, each marked once with guard()): a key held down
// reaches them as one press and one release, whatever the keyboard's
// auto-repeat sends in between, and keys never act on their buttons (the
// buttons answer the mouse; the switches' keys go to the scanning).
//
// One application event filter does it for all of them, before any window,
// shortcut or scanning controller sees the key:
//   - the X server is asked for detectable auto-repeat (XKB): a held key then
//     comes as presses without releases in between, and one release at the
//     end, however busy the computer is (the release and press pairs that X
//     sends otherwise are told apart from real ones only by Qt's guess, which
//     fails when events queue up);
//   - a press of a key that is already down is dropped, with the shortcut it
//     would trigger (the levels' F1.., Ctrl+P...); so is anything Qt marks as
//     auto-repeated.  A key seems down until its release comes; when the
//     release was lost (it went to no window, or to another program), the
//     next press comes later than the keyboard's auto-repeat would and counts
//     again;
//   - where the X server cannot do that, a release is held back and
//     dropped, with the press that follows, when a press of the same key
//     comes at the same moment (X's pairs share their time).  It is
//     delivered when a later press of the key comes, or once ConfirmMs have
//     passed and a mark sent to the X server behind the release has come
//     back: the server sends a pair's press with its release, so by then
//     the press has been read, however long the program waited for the
//     processor meanwhile;
//   - a release whose press went to another window (a dialog that closed on
//     the press, the window that the press left) is dropped, so that a press
//     acts in one window only;
//   - key events aimed at a button of these windows are dropped.
// Key events of the other windows (dialogs, the configuration window) are
// only watched, to know which keys are down.
class KeyRepeatGuard : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    // The least a release waits for the press of a release/press pair.
    static constexpr int ConfirmMs = 60;
    // A release whose mark never comes back is delivered after this long.
    static constexpr int MarkWaitMs = 5000;

    // Sends a mark behind every event the window system has sent so far;
    // markArrived(id) is called when it comes back, after those events.
    // False when it cannot be sent.  On X11 the guard sends its own; without
    // one, releases are confirmed by time alone.
    using MarkSender = std::function<bool(quint32 id)>;
    void setMarkSender(MarkSender send);
    void markArrived(quint32 id);

    // Marks a top-level window as one whose keys act once per press; the
    // guard is installed on the application the first time.
    static void guard(QWidget* window);
    static bool isGuarded(const QWidget* window);
    static KeyRepeatGuard& instance();

    // The X server sends held keys as presses without releases.
    bool detectableAutoRepeat() const { return m_detectable; }
    // Releases are confirmed (held back, as above): on X11 without
    // detectable auto-repeat, or when set so (tests, and LURENA_KEY_CONFIRM=1
    // for end-to-end runs of this way).
    bool confirmsReleases() const { return m_confirm; }
    void setConfirmReleases(bool on);

    // Keys down as the guard sees them.
    int keysDown() const { return int(m_down.size()); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    KeyRepeatGuard();
    struct Down
    {
        quint64 timestamp = 0; // of the press
        quint64 last = 0;      // of the press or its latest repeat
        const QWidget* window = nullptr;
        // Came with the shortcut check; its key press is still to come.
        bool announced = false;
        quint32 scanCode = 0;
    };
    struct Held
    {
        QPointer<QObject> receiver;
        std::unique_ptr<QKeyEvent> event;
        QElapsedTimer since;
        quint32 mark = 0; // sent behind it; 0: none
    };
    struct Seen
    {
        const QEvent* event = nullptr;
        const QObject* receiver = nullptr;
        int type = 0;
        quint32 key = 0;
        quint64 timestamp = 0;
        bool autoRepeat = false;
        bool block = false;
    };

    bool decide(QObject* watched, const QWidget* window, bool guarded, QKeyEvent* ke, quint32 key);
    void deliverHeld(bool all);
    // Delivers the release of key held back, now.
    void release(quint32 key);
    void forgetAll();
    bool markBack(quint32 mark) const { return qint32(m_markBack - mark) >= 0; }
    // Sets the marks up on X11 (an input-only window of the guard's own).
    void sendMarksThroughX();

    bool m_detectable = false;
    quint64 m_staleMs = 1000;
    bool m_confirm = false;
    QHash<quint32, Down> m_down;
    std::map<quint32, Held> m_held;
    QTimer m_heldTimer;
    Seen m_last;
    MarkSender m_sendMark;
    quint32 m_lastMark = 0;
    quint32 m_markBack = 0;
    quint32 m_markWindow = 0; // the X window the marks go to
    const QEvent* m_replaying = nullptr;
};
