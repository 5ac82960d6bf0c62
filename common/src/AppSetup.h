// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QGuiApplication;

// What every program does first: its name, Qt's own Italian texts for the
// standard buttons and dialogs, and the free fonts that stand in for the
// design fonts (Arial, Comic Sans MS, Verdana, MS Sans Serif, Courier New).
void setupApplication(QGuiApplication& app, const QString& programName);

// The window icon of every window of the program, made once from the
// program's picture (256 pixels) in the sizes that window managers show
// (16-64 pixels).  X takes a window's icon as raw pixels, sent whenever a
// window is created: the small set makes that a few kilobytes instead of a
// quarter of a megabyte converted anew, which an opening window waits for.
void setProgramIcon(const QString& pictureFile);
