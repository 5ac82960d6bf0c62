// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMainWindow>

class QMenuBar;

// Every window of Brolle.  A window lives for the whole run as its single
// default instance (a static `instance()` of the derived class), so its own
// fields keep their values; mostra() loads it when it is not loaded
// (Form_Load runs), shows it and runs its activation; scarica() hides it and
// runs Form_Unload, so the next mostra() loads it afresh.  Closing it with the
// window's close box unloads it; the program ends when no window is left.
//
// Activation (Form_Activate) runs when the window became the program's active
// window after another of the program's own windows: once after every show,
// and again when a window it opened with mostraModale() closes.  It does not
// run when the desktop gives the focus back (Alt-Tab) nor after a message box.
//
// How a derived window uses it:
//   - construct with the window's name and its design client size in twips;
//     create the controls in the constructor as children of client(), name
//     them (setObjectName; property "Index" for members of a control array)
//     and place them with placeTwips(): those are the design controls that
//     the rescaling follows (property "Tag" selects how, see clsResize);
//   - menus go in barraMenu();
//   - override Form_Load() (call the base: it binds Ridimensionatore and
//     sizes the window to 75 % of the screen), Form_Activate(), Form_Unload();
//   - override layoutFrame() for what the window places itself after a resize.
class BrolleWindow : public QMainWindow
{
    Q_OBJECT
public:
    BrolleWindow(const QString& name, int designWidthTwips, int designHeightTwips);
    ~BrolleWindow() override;

    void mostra();   // show (loading first when not loaded)
    void scarica();  // unload: hide; the next show loads again
    bool isLoaded() const { return m_loaded; }

    // Shows finestra modally over this window and waits, keeping the program
    // live, until it is closed or hidden; then this window's activation runs
    // again.  A BrolleWindow is shown with mostra().
    void mostraModale(QWidget* finestra);

    // Twips to pixels (15 twips per pixel), halves to even.
    static int px(double twips);

    QMenuBar* barraMenu();
    QWidget* client() const { return m_client; }

    // The loaded windows, in the order they were loaded.
    static QList<BrolleWindow*> loadedWindows();

    // How many times Form_Activate has run (tests).
    quint64 attivazioni() const { return m_activations; }

signals:
    void attivata();

protected:
    virtual void Form_Load();   // default: LegaRidimensionatore()
    virtual void Form_Activate() {}
    virtual void Form_Unload() {}
    virtual void layoutFrame() {}

    // Ridimensionatore = a new clsResize bound to this window; SizeFormToScreen(75).
    void LegaRidimensionatore();
    // Top 0, left 0, the whole screen.
    void RiempiSchermo();
    void placeTwips(QWidget* control, int left, int top, int width, int height);
    // The fonts of the design controls grow with the window.
    void setScaleFonts(bool on) { m_scaleFonts = on; }

    // Runs Form_Activate from the event loop (once, however often asked).
    void programmaAttivazione();

    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void unloadBookkeeping();
    void scaleFonts();
    bool m_scaleFonts = false;
    bool m_loaded = false;
    bool m_activationPending = false;
    quint64 m_activations = 0;
    QWidget* m_client = nullptr;
    QSize m_designClient;
};
