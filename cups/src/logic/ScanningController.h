// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QRect>

class QTimer;

#include <deque>
#include <functional>
#include <memory>
#include <optional>

// Switch and keyboard input of a window that offers choices (the main menu's
// seven entries, the buttons of an exercise window): one highlighted choice,
// moved and selected by the keys of the player's input mode, or by the pointer.
//
//   mode 0 mouse       the highlight follows the pointer (hover*()); keys do nothing
//   mode 1 manual      Space released: next choice;  Enter released: select
//   mode 2 automatic   the timer steps every VelocitaScansione x 250 ms;
//                      Space pressed stops it, Space released selects
//   mode 3 keyboard    Right/Down released: next;  Left/Up released: previous;
//                      Enter released: select
//
// Keys act on release; an auto-repeated key event (a held switch) is ignored,
// so holding Space selects once.  (The windows get a held key as one press and
// one release in the first place: KeyRepeatGuard, whatever the keyboard's
// auto-repeat sends.)  The controller holds no widget: the window
// gives it a View (how many choices, which are usable, how to paint one, what
// selecting does, where the keyboard focus goes) and feeds it its key events
// (keyPressed/keyReleased) and pointer moves (hoverChoice/hoverBackground).
// The timer is a Clock, so tests drive it by hand.
//
// How a window uses it:
//   - menu:      Kind::Menu.   start() is the last step of applying the
//                settings (modes 1 and 3 highlight choice 0 at once; mode 2
//                highlights nothing until the first tick, which lands on
//                choice 1).  View::select(i) starts entry i.
//   - exercise:  Kind::Exercise.  start() is the scanning step of the
//                activation (modes 1-3: choice 0 highlighted at once; mode 2:
//                the timer runs at VelocitaScansione x 250 ms).  With
//                setHoldChoice(2) the automatic step and the walking keys stay
//                on the "next" button until it is selected.  View::select(i)
//                is the window's own answer: it moves the highlight itself
//                with highlight(j) (e.g. to "next" after a right answer, back
//                to 0 for the next question).  In mode 2 the timer is running
//                again when select() is called.
//   - both:      end() when the window unloads, so that it comes back
//                with nothing lit until its set-up runs start() again.
//   - a window that walks its own choices (cups, drawings) sets
//     setOwnTick(f): each tick in mode 2 then calls f instead of the step
//     over the buttons; the keys still stop the timer and select.
//
// What the child sees: a window whose paint() only asks for a repaint
// (paintsLater()) calls painted() once its repaint has been handed to the
// screen.  A press of the switch acts on the choice lit on the screen when
// the key went down, never on a timer step the child could not have seen
// yet: a press handled after timer steps that were not on the screen at its
// moment takes them back (the window's own moves and selections are never
// taken back).  What "on the screen" means:
//   - with the X server's record (setDrawingTimer()): each new highlight
//     handed to the screen is timed by the server (drawingTimed()), and a
//     press carries the server's moment of its key event; a highlight was on
//     the screen at the press when the server had drawn it before the key
//     went down, in the server's clock, and, within one millisecond, in the
//     server's own order (ScreenMoment);
//   - without it (no X server: the offscreen tests), a highlight counts as
//     shown once painted() is called.
// A press without the server's moment acts on the last highlight known
// shown when it is handled.
//
// With the environment variable LURENA_SCAN_LOG naming a file, the controller
// appends to it (end-to-end tests read it), its objectName first, tab-separated:
//   Evidenziato <name> <choice> [<time>]
//                a highlight shown (-1: none), as it is known to be on the
//                screen; with the server's record, the server's time (ms) of
//                its drawing (when nothing was drawn, of the mark's answer;
//                "-" when not known)
//   Premuto     <name> <choice> [<time> <lit> <x y w h>]
//                the switch pressed (automatic scanning): the choice it
//                stopped on, selected at its release; with the server's
//                moment of the key, its time, the choice lit on the screen
//                then (-1: none) and where that is drawn (screen pixels, as
//                the window's View::choiceArea() gives it)
//   Scelto      <name> <choice>   a choice selected by the keys
// The highlights a press finds on the screen are written before its line.
//
// The menu's steps go over every entry (a greyed entry, whose window is
// missing, does nothing when selected).  In an exercise window disabled and
// hidden buttons are skipped by every step (a choice the window
// highlights itself with highlight() is selected all the same).  When no
// choice is usable a step ends after one lap with nothing highlighted
// (position -1), and a selection then calls nothing; the next tick tries again.
class ScanningController : public QObject
{
    Q_OBJECT
public:
    enum class Kind { Menu, Exercise };

    // A moment in the X server's own record: the program's last request the
    // server had handled by then (its sequence number), and, when known, the
    // server's clock (ms).  Sequence numbers and times wrap; they are
    // compared as the server counts.
    struct ScreenMoment
    {
        quint32 sequence = 0;
        quint32 time = 0;
        bool timed = false;
    };

    // Platform key codes the modes use.
    enum Key { KeyEnter = 13, KeySpace = 32, KeyLeft = 37, KeyUp = 38, KeyRight = 39, KeyDown = 40 };

    class View
    {
    public:
        virtual ~View() = default;
        virtual int choiceCount() const = 0;
        // Enabled and not hidden (a control's own flag, not isVisible()).
        virtual bool isUsable(int i) const = 0;
        virtual void paint(int i, bool highlighted) = 0;
        virtual void select(int i) = 0;
        // Give the keyboard focus to the manual (modes 1, 3) or automatic
        // (mode 2) key holder.  Failures are ignored.
        virtual void takeFocus(bool automatic) { (void)automatic; }
        // True when paint() only schedules the drawing and the window calls
        // painted() once it has been drawn.
        virtual bool paintsLater() const { return false; }
        // Where choice i is drawn lit, in screen pixels (for the log); empty
        // when unknown.
        virtual QRect choiceArea(int i) const
        {
            (void)i;
            return {};
        }
    };

    // The scanning timer; the real one wraps a QTimer.
    class Clock
    {
    public:
        virtual ~Clock() = default;
        virtual void start(int intervalMs) = 0; // (re)starts with this interval
        virtual void resume() = 0;              // starts again with the last interval
        virtual void stop() = 0;
        virtual bool isActive() const = 0;
        virtual int interval() const = 0;
        std::function<void()> timeout;          // set by the controller
    };

    // The focus keeper's interval in modes 1 and 3.
    static constexpr int IntervalloFuoco = 100;

    ScanningController(Kind kind, View* view, QObject* parent = nullptr);
    // Tests give their own clock; otherwise a QTimer of its own is used.
    // timerClock() drives a window's existing timer (Timer1) instead.
    static std::unique_ptr<Clock> timerClock(QTimer* timer);
    ScanningController(Kind kind, View* view, std::unique_ptr<Clock> clock, QObject* parent = nullptr);
    ~ScanningController() override;

    Kind kind() const { return m_kind; }
    Clock& clock() { return *m_clock; }

    // The automatic interval: VelocitaScansione x 250 ms, kept within 250 ms
    // .. 32767 ms (a hand-edited settings file cannot stop the scanning).
    static int automaticInterval(int velocitaScansione);

    // Applies the mode (ModalitaInput 0-3, other values act as 0) and speed,
    // clears every choice and starts as described above.
    void start(int mode, int velocitaScansione);
    // Stops the timer; the highlight stays.  start() begins again.
    void stop();
    // The window closes: the timer stops, every choice is cleared (a window
    // shown again shows no highlight of before while its set-up is still to
    // come) and the keys do nothing until start().
    void end();

    int mode() const { return m_mode; }
    // PosizioneScansione: the choice the keys act on (in mode 2 of the menu
    // it is 0 before the first tick, though nothing is highlighted yet);
    // -1 after a step that found no usable choice.
    int position() const { return m_position; }
    // The highlighted choice, -1 when none is.
    int highlighted() const { return m_highlighted; }
    bool isHighlighted(int i) const { return m_highlighted == i; }

    // Clears the current choice and highlights choice i (the window's own
    // answer handlers move the highlight so).  -1 clears only.
    void highlight(int i);
    // Clears every choice (the pointer left the buttons, a new question).
    void clearAll();

    void setHoldChoice(int i) { m_hold = i; }     // -1: none (the menu)
    int holdChoice() const { return m_hold; }
    void setOwnTick(std::function<void()> f) { m_ownTick = std::move(f); }

    // One step forward / backward over the usable choices, with wrap.
    void stepForward();
    void stepBackward();

    // Key events from the key holders (Qt's key codes are translated).
    // Return true when the key belongs to the mode.  A press from the X
    // server comes with the server's moment of its key event.
    bool keyPressed(int qtKey, bool autoRepeat, std::optional<ScreenMoment> at = std::nullopt);
    bool keyReleased(int qtKey, bool autoRepeat);
    static int platformKey(int qtKey);

    // Mode 0 only: the pointer is over choice i / over the background.
    void hoverChoice(int i);
    void hoverBackground();

    // The timer's tick (public for tests that drive it without a clock).
    void tick();

    // The window has drawn itself and handed the picture to the screen.
    void painted();
    // The highlight on the screen (the last one known shown), -1 when none is.
    int shown() const { return m_shown; }

    // The X server's record of the screen.  Once set, every new highlight
    // that painted() hands to the screen gets a number, and f(number) asks
    // the server to time its drawing (false: it cannot, and the highlight
    // counts as shown at once); the window answers with drawingTimed()
    // as it learns: first the moment of the program's last request before
    // the server is asked (the drawing is among the requests up to it), then
    // the drawing's own moment when the server reports it, and with final
    // set once the server has answered (serverTime: its clock then, for the
    // log).  Unset, a highlight counts as shown when painted.
    void setDrawingTimer(std::function<bool(quint32 drawing)> f) { m_timeDrawing = std::move(f); }
    void drawingTimed(quint32 drawing, ScreenMoment at, bool final, quint32 serverTime = 0);
    // Drawing a moment of the server's record went before a press's moment:
    // its request had been handled when the key event was sent out, and,
    // when its time is known, it is not later than the key's.
    static bool drawnBefore(const ScreenMoment& drawing, const ScreenMoment& press);

private:
    // A highlight handed to the screen.
    struct Drawing
    {
        quint32 id = 0;
        int position = 0;
        int highlighted = -1;
        bool step = false;      // a timer step since the last move of the window's own
        bool timing = false;    // timed by the server
        bool told = false;      // the server's moment has come
        ScreenMoment at;        // with timing: as the server has told so far
        quint32 serverTime = 0; // for the log
        bool shown = false;     // known on the screen (logged)
    };
    void walk(int direction);
    void registra(const QString& riga) const;
    void registra(const char* evento, int scelta) const;
    void selectCurrent();
    // A change that is not a timer step: nothing before it is taken back.
    void ownMove();
    void show(Drawing& d);
    void trim();
    Kind m_kind;
    View* m_view;
    std::unique_ptr<Clock> m_clock;
    int m_mode = 0;
    int m_interval = 1000;
    int m_position = 0;
    int m_highlighted = -1;
    int m_hold = -1;
    bool m_spaceDown = false;
    bool m_ended = false;
    std::function<void()> m_ownTick;
    int m_shown = -1;
    bool m_inTick = false;
    // The state after the last change of the window's own (taken as what
    // the child saw when no later step is known shown), and the highlights
    // handed to the screen since, oldest first.
    int m_basePosition = 0;
    int m_baseHighlighted = -1;
    std::deque<Drawing> m_drawings;
    int m_handedPosition = 0;     // the state last handed to the screen
    int m_handedHighlighted = -1;
    bool m_handedAny = false;
    quint32 m_lastDrawing = 0;
    std::function<bool(quint32)> m_timeDrawing;
};
