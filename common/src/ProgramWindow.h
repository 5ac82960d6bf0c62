// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMainWindow>

class QMenuBar;

// The window every program's own window class (BrolleWindow, ZembriniWindow)
// stands on.  A window lives for the whole run as its single default instance
// (a static `instance()` of the derived class), so its own fields keep their
// values; mostra() loads it when it is not loaded (Form_Load runs), shows it
// and runs its activation; scarica() hides it and runs Form_Unload, so the
// next mostra() loads it afresh.  Closing it with the window's close box
// unloads it; the program ends when no window is left.
//
// Activation (Form_Activate) runs from the event loop, once after every show
// (however often it is asked for before it runs), and only while the window is
// loaded and visible.  It does not run when the desktop shows the window again
// (un-minimising) nor gives the focus back (Alt-Tab).
//
// A window that fills the screen does so the same way at every show, after a
// modal window and after a re-show: it is a full-screen window (the state a
// window manager honours: the whole screen, no frame, no title bar), and where
// no window manager is at work it covers the screen all the same.  The window
// declares it once (setSchermoIntero) and mostra() applies it before every
// show; RiempiSchermo() applies it again where the window's activation asks.
// Given back to a normal window (by the window manager), it takes its loading
// size in the middle of the screen.
//
// Closing from outside (the close box, Alt+F4, a window manager's close) asks
// Form_QueryUnload() first: a window that leaves its own way (its "Esci") does
// so there; otherwise the window is unloaded.
//
// How a derived window uses it:
//   - construct with the window's name, the program's title and the design
//     client size in twips; create the controls in the constructor as children
//     of client() (the client area, below the menu bar), name them
//     (setObjectName; property "Index" for members of a control array) and
//     place them with placeTwips(): those are the design controls that the
//     rescaling follows (their property "Tag" selects how, see clsResize);
//   - menus go in barraMenu() (the window's menu bar);
//   - override Form_Load() (call the base: it binds Ridimensionatore and sizes
//     the window to 75 % of the screen), Form_Activate(), Form_Unload(),
//     Form_QueryUnload();
//   - override layoutFrame() for widgets the window places itself after a
//     resize (give them the tag "@" so the rescaling leaves them alone);
//   - call programmaAttivazione() where the program wants its activation to
//     run again (a window it showed modally closed, say).
class ProgramWindow : public QMainWindow
{
    Q_OBJECT
public:
    ProgramWindow(const QString& name, const QString& title, int designWidthTwips,
                  int designHeightTwips);
    ~ProgramWindow() override;

    virtual void mostra(); // show (loading first when not loaded)
    void scarica();        // unload: hide; the next show loads again
    bool isLoaded() const { return m_loaded; }

    // Twips to pixels (15 twips per pixel), halves to even.
    static int px(double twips);

    QMenuBar* barraMenu();
    // The client area: the parent of every design control.
    QWidget* client() const { return m_client; }
    // Places a design control at a design position (twips of the client area);
    // a control created with the window as parent moves into client().
    void placeTwips(QWidget* control, int left, int top, int width, int height);

    // The loaded windows, in the order they were loaded.
    static QList<ProgramWindow*> loadedWindows();

    // How many times Form_Activate has run (tests).
    quint64 attivazioni() const { return m_activations; }

signals:
    void attivata();

protected:
    virtual void Form_Load(); // default: LegaRidimensionatore()
    virtual void Form_Activate() {}
    virtual void Form_Unload() {}
    // The window is asked to close from outside.  Return true when it has left
    // its own way (it then stays as that left it); false (the default) unloads
    // it.
    virtual bool Form_QueryUnload() { return false; }
    virtual void layoutFrame() {} // places what the window places itself (tag "@")

    // Ridimensionatore = a new clsResize bound to this window; SizeFormToScreen(75).
    void LegaRidimensionatore();
    // Top 0, left 0, the whole screen: full screen, now and at every later
    // show (setSchermoIntero(true)).
    void RiempiSchermo();
    // Whether the window fills the screen at every show (see above).
    void setSchermoIntero(bool on) { m_schermoIntero = on; }
    // The fonts of the design controls grow with the window (by the square
    // root of its scale, so texts stay inside their controls).
    void setScaleFonts(bool on) { m_scaleFonts = on; }

    // Runs Form_Activate from the event loop (once, however often asked).
    void programmaAttivazione();

    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void unloadBookkeeping();
    void scaleFonts();
    void applicaSchermoIntero();
    bool m_schermoIntero = false;
    bool m_scaleFonts = false;
    bool m_loaded = false;
    bool m_activationPending = false;
    quint64 m_activations = 0;
    QWidget* m_client = nullptr;
    QSize m_designClient;
};
