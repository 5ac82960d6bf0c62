// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ZembriniWindow.h"

class ExerciseLogic;
class QAction;
class QLabel;
class QStatusBar;
class ScenePlayer;

// The frame of every exercise window (Form1-Form9): the movie ShockwaveFlash1,
// the status bar StatusBar1 with the right/wrong panels, the menu items
// "&Azzera esercizi" (mnuAzzera) and "&Esci" (mnuEsci).
//
// How a derived exercise window uses it:
//   - create its ExerciseLogic subclass and pass it (the frame owns it) with
//     the window's name ("Form4") and its design client size in twips;
//     `movieFillsClient` true: the movie always fills the client area between
//     the menu bar and the status bar; false: place ShockwaveFlash1 yourself
//     with placeTwips() and it follows the rescaling like the other controls;
//   - create further controls in the constructor (placeTwips, names);
//   - a single default instance and a registration with the menu, in the .cpp:
//       Form4& Form4::instance() { static auto* f = new Form4; return *f; }
//       static FormRegistry::Registrar reg(3, [] { Form4::instance().mostra(); });
//   - the frame does the rest: load (language, rescaling at 75 %), activation
//     (whole screen, status bar, logic->Attiva(): movie, counters 0, pause
//     0.5 s, the exercise's own start), the movie's commands to
//     logic->FSCommand(), the panels, "&Azzera esercizi", "&Esci" (back to the
//     menu, window unloaded, waiting handlers stop);
//   - override Form_Activate() only to add steps before calling the base.
// With LURENA_STATUS_LOG=<file> every change of the panels is appended to that
// file as "<window>\t<panel 1>\t<panel 2>" (for end-to-end tests).
class ExerciseWindow : public ZembriniWindow
{
    Q_OBJECT
public:
    ExerciseWindow(const QString& name, ExerciseLogic* logic, bool movieFillsClient = true,
                   int designWidthTwips = 12000, int designHeightTwips = 9000);

    ExerciseLogic* logic() const { return m_logic; }

    ScenePlayer* ShockwaveFlash1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QAction* mnuAzzera = nullptr;
    QAction* mnuEsci = nullptr;

    // The two panel texts (for tests and the end-to-end check).
    QString pannello1() const;
    QString pannello2() const;

    void mnuAzzera_Click();
    void mnuEsci_Click();

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload() override;
    void layoutFrame() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void aggiornaPannelli();
    ExerciseLogic* m_logic;
    bool m_movieFills;
    QLabel* m_panel1 = nullptr;
    QLabel* m_panel2 = nullptr;
    int m_statusHeight = 0;
};
