// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;
class colors;

// Creates the floating tool palette, owned by the canvas window; nullptr
// when the program runs without one (the canvas window then reads and
// writes the settings itself).  The palette's load reads the settings.
QWidget* createToolPalette(colors* canvas);
