// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QGuiApplication;

// What every program does first: its name, Qt's own Italian texts for the
// standard buttons and dialogs, and the free fonts that stand in for the
// design fonts (Arial, Comic Sans MS, Verdana, MS Sans Serif, Courier New).
void setupApplication(QGuiApplication& app, const QString& programName);
