// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class ProgramWindow;
class QLabel;
class QPushButton;
class QWidget;

// What the programs' about boxes share: a pale yellow window, its texts and
// its button "Chiudi" in Arial 14.25 points.  Each program's about box (a
// window of its own program, fonts growing with it) builds its controls with
// these, in the order they are to stand, and fills the texts itself:
//
//   setScaleFonts(true);
//   AboutBox::setBackground(this);
//   Label1 = AboutBox::addLabel(this, "Label1", 240, 360, 4695, 1815);
//   Command1 = AboutBox::addCloseButton(this, 5640, 5040, 2655, 975);
namespace AboutBox {

void setBackground(QWidget* window);

// A design control of window's client area (position and size in twips): a
// plain-text label, aligned top left, breaking its lines at the words.
QLabel* addLabel(ProgramWindow* window, const char* name, int left, int top, int width,
                 int height);

// The button "Chiudi" (Command1) with the hand pointer, placed the same way.
QPushButton* addCloseButton(ProgramWindow* window, int left, int top, int width, int height);

} // namespace AboutBox
