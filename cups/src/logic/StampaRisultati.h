// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

class QFontMetricsF;
class QPagedPaintDevice;

// The printed page of the results window: the player's name, the window's
// three lines and its grid as a ruled table, on a landscape sheet.  Positions
// are in twips (1/1440 inch) from the printable area's top left corner.
namespace StampaRisultati {

struct Pagina
{
    QString utente;  // the current player (first line, in the printer's font)
    QString label1;  // the window's name line
    QString label2;  // the date line
    QString label3;  // the note
    QList<QStringList> celle; // grid rows (row 0 the header), each with every column
    QList<double> larghezzeTwips; // column widths
    QFont fontGriglia;
};

// The text cut from its end, one character at a time, until it is no wider
// than larghezza (device units) in those metrics; at worst empty.
QString TagliaTesto(const QFontMetricsF& metriche, const QString& testo, double larghezza);

// Prints the page on the device (turned to landscape first) at X, Y twips.
// False when painting on the device cannot start.
bool StampaGriglia(QPagedPaintDevice& dispositivo, const Pagina& pagina, double X = 2, double Y = 2);

} // namespace StampaRisultati
