// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "StampaCalcoli.h"

#include <QImage>
#include <QPageLayout>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QPainter;
class QPrinter;
class QWidget;

// Printing pages on the printers that Qt lists (CUPS), or on the PDF printer:
// with LURENA_PDF_PRINTER=<folder> set the list also offers "PDF", and each
// print job writes the next numbered file "stampa-NNNN.pdf" into that folder.
// Millimetres count from the origin of the printable area.
namespace StampaPagina {

inline constexpr const char* NomePdf = "PDF";
inline constexpr const char* VariabilePdf = "LURENA_PDF_PRINTER";

// The message shown when there is no printer to print on.
QString testoNessunaStampante();

// The printers' names in the system's order, "PDF" last when it is offered.
QStringList stampanti();
// The system's default printer, else "PDF" when offered, else the first
// printer, else empty.
QString stampantePredefinita();

// The printer, the copies and the sheet's settings kept for the whole run
// (the print dialog's memory, also used by the quick print).
StampaCalcoli::Memoria& memoria();
// The current printer: the one chosen last, else the default one.
QString stampanteCorrente();

// The sheet of a printer with the kept settings and that orientation.
QPageLayout impostazioniFoglio(const QString& nome, QPageLayout::Orientation orientamento);
// The printable area of that sheet in whole millimetres (-1, -1 when the
// printer does not exist).
QSize areaStampabile(const QString& nome, QPageLayout::Orientation orientamento);

// The printer's own sheet (its default paper and margins) in that
// orientation, whatever the print dialog chose: the quick print's and the
// results' sheet.  Invalid when the printer does not exist.
QPageLayout foglioPredefinito(const QString& nome, QPageLayout::Orientation orientamento);

// A printer ready for one job: the PDF printer writes its next file.  Null
// when no printer of that name exists.
std::unique_ptr<QPrinter> apri(const QString& nome, const QPageLayout& foglio, const QString& titolo = {});

// The image of a window (or of any widget), at any screen depth.
QImage cattura(QWidget* w);

// One print: the image stretched into the rectangle (mm), one job per copy.
// Each job is printed only when the printer's queue takes jobs, and counts
// as printed only once the print system has made it (PrintQueue).  False
// with the reason in errore when a job could not be printed.
struct Lavoro
{
    QString stampante;
    QPageLayout foglio;
    QString titolo;
    int copie = 1;
};
bool stampaImmagine(const QImage& immagine, const StampaCalcoli::Rettangolo& mm, const Lavoro& lavoro,
                    QString* errore = nullptr);

// Prints on that printer and sheet something of that size in millimetres,
// drawn in millimetres from the printable area's top left corner: at 1:1, or
// shrunk (in proportion) to the printable area when it is wider or higher.
// Checked as stampaImmagine.
bool stampaAdattata(const std::function<void(QPainter&)>& disegna, QSizeF dimensioni_mm, const QString& nome,
                    const QPageLayout& foglio, const QString& titolo, QString* errore = nullptr);

// The quick print ("veloce"): the window at its size on the screen, shrunk
// when it does not fit, on the current printer's own sheet, upright, whatever
// the print dialog chose before.  Reports its own failures in a message box.
bool stampaVeloce(QWidget* finestra);

} // namespace StampaPagina
