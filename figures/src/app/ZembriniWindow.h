// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMainWindow>

class QMenuBar;

// Every window of Zembrini.  A window lives for the whole run as its single
// default instance (a static `instance()` of the derived class).  mostra()
// loads it when it is not loaded (Form_Load runs), shows it and runs its
// Form_Activate once per show, from the event loop (not when the desktop gives
// the focus back); scarica() hides it and runs Form_Unload, so the next
// mostra() loads it afresh.  Closing it with the window's close box unloads it;
// the program ends when no window is left.
//
// How a derived window uses it:
//   - construct with the window's name (its language-file section) and its
//     design client size in twips; create the controls in the constructor as
//     children of client() (the client area, below the menu bar), name them
//     (setObjectName; property "Index" for control-array members) and place
//     them with placeTwips(): those are the design controls that the
//     rescaling follows (their property "Tag" selects how, see clsResize);
//   - menus go in barraMenu() (the window's menu bar);
//   - override Form_Load() (call the base first or do its steps: language,
//     then LegaRidimensionatore()), Form_Activate(), Form_Unload();
//   - override layoutFrame() for widgets the window places itself (give them
//     the tag "@" so the rescaling leaves them alone).
class ZembriniWindow : public QMainWindow
{
    Q_OBJECT
public:
    ZembriniWindow(const QString& name, int designWidthTwips, int designHeightTwips);
    ~ZembriniWindow() override;

    void mostra();   // show (loading first when not loaded)
    void scarica();  // unload: hide; the next show loads again
    bool isLoaded() const { return m_loaded; }

    // The loaded windows, in the order they were loaded.
    static QList<ZembriniWindow*> loadedWindows();

    // Twips to pixels (15 twips per pixel), halves to even.
    static int px(double twips);

    QMenuBar* barraMenu();
    // The client area: the parent of every design control.
    QWidget* client() const { return m_client; }

protected:
    virtual void Form_Load();      // default: language, then LegaRidimensionatore()
    virtual void Form_Activate() {}
    virtual void Form_Unload() {}
    virtual void layoutFrame() {}  // places what the window places itself (tag "@")

    // Ridimensionatore = a new clsResize bound to this window; SizeFormToScreen(75).
    void LegaRidimensionatore();
    // Top 0, left 0, the whole screen.
    void RiempiSchermo();
    // Places a design control at a design position (twips of the client area);
    // a control created with the window as parent moves into client().
    void placeTwips(QWidget* control, int left, int top, int width, int height);

    // The fonts of the design controls grow with the window (by the square
    // root of its scale, so texts stay inside their controls).
    void setScaleFonts(bool on) { m_scaleFonts = on; }

    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void unloadBookkeeping();
    void scaleFonts();
    bool m_scaleFonts = false;
    bool m_loaded = false;
    quint64 m_showCount = 0;
    QWidget* m_client = nullptr;
    QSize m_designClient;
};
