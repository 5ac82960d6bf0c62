// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ProgramWindow.h"

// Every window of Brolle: a ProgramWindow (loading, showing, unloading, the
// rescaling; see there how a derived window is built) with Brolle's rule of
// activation.
//
// Activation (Form_Activate) runs when the window became the program's active
// window after another of the program's own windows: once after every show,
// again when mostra() is called while it is already shown, and again when a
// window it opened with mostraModale() closes.  It does not run when the
// desktop gives the focus back (Alt-Tab) nor after a message box.
//
// A window closed from outside (its close box, Alt+F4, the window manager)
// leaves as its own "Esci" or "Chiudi" does (Form_QueryUnload): nothing is
// lost that way.
//
// A derived window is constructed with its name and its design client size
// in twips; its client area is named "client".
class BrolleWindow : public ProgramWindow
{
    Q_OBJECT
public:
    BrolleWindow(const QString& name, int designWidthTwips, int designHeightTwips);

    // Shows the window (loading first when not loaded); when it is already
    // shown, its activation runs again.
    void mostra() override;

    // Shows finestra modally over this window and waits, keeping the program
    // live, until it is closed or hidden; then this window's activation runs
    // again.  A BrolleWindow is shown with mostra().
    void mostraModale(QWidget* finestra);

    // The loaded windows, in the order they were loaded.
    static QList<BrolleWindow*> loadedWindows();

signals:
    // The window has drawn itself and handed the picture to the screen (its
    // repaint has run).
    void ridisegnata();

protected:
    bool event(QEvent* event) override;
};
