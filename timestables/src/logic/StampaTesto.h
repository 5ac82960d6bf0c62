// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QPagedPaintDevice;

// Prints a plain text on a printer or a PDF writer in a fixed-pitch font:
// tabs expanded, long lines wrapped, a new page whenever one is full, the page
// number at the foot of each page.
namespace StampaTesto {

// Returns the number of pages printed, or 0 with the reason in errore.
int stampa(QPagedPaintDevice& dispositivo, const QString& testo, const QString& titolo, QString* errore = nullptr);

} // namespace StampaTesto
