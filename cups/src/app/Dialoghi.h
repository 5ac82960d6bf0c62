// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;

// The colour, font and file dialogs of Brolle: Qt's own dialogs (not the
// desktop's), so that tests can drive them.  Their object names are
// "ScegliColore", "ScegliFont" and "DialogoFile".
namespace Dialoghi {

// Shows the colour dialog (starting from black); on OK the target's text
// colour (its ForeColor) becomes the chosen colour and the result is true.
bool ScegliColore(QWidget* owner, QWidget* target);

// Shows the font dialog from the target's font; on OK the target gets the
// chosen family, whole points (halves to even), bold, italic and underline
// (never strike-out) and the result is true.
bool ScegliFont(QWidget* owner, QWidget* target);

// Mode 1: the open dialog (the file must exist); any other mode: the save
// dialog (asks before replacing a file; adds the default extension to a name
// typed without one).  filtro: description/pattern pairs each ended by a zero
// character.  The chosen path, or an empty text when cancelled.
QString DialogoFile(QWidget* owner, int modo, const QString& titolo, const QString& nomeIniziale,
                    const QString& filtro, const QString& cartellaIniziale, const QString& estensione);

} // namespace Dialoghi
