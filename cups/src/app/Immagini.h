// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCursor>
#include <QString>

// The pictures that sit on Brolle's windows (the resources ":/immagini/...").
// An empty text: the picture is not there, and the control shows nothing.
namespace Immagini {

QString voceMenu(int i);      // the main menu's entry i (0..6)
QString avvio();              // the splash's picture
QString pulsanteAvvio();      // the splash button's picture
QString info();               // the about box's picture (opens the document)
QString daColorare(int i);    // the picture to colour i (0..5)

// The program's own pointer (the system's pointing hand when its picture is
// missing).
QCursor cursoreMano();

} // namespace Immagini
