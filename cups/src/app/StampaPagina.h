// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "StampaCalcoli.h"

#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QPageSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QPainter;
class QPagedPaintDevice;
class QPrinter;
class QWidget;

// Printing pages on the printers that Qt lists (CUPS), or on the PDF printer:
// with LURENA_PDF_PRINTER=<folder> set the list also offers "PDF", and each
// print job writes the next numbered file "stampa-NNNN.pdf" into that folder.
// Millimetres count from the origin of the printable area.
//
// The print system is asked only from the print thread (PrintSystem): the
// questions below wait for its answer within that bound, and give nothing
// when it does not answer (PrintSystem::noAnswer() says so).
namespace StampaPagina {

inline constexpr const char* NomePdf = "PDF";
inline constexpr const char* VariabilePdf = "LURENA_PDF_PRINTER";

// The message shown when there is no printer to print on.
QString testoNessunaStampante();

// The printer, the copies and the sheet's settings kept for the whole run
// (the print dialog's memory, also used by the quick print).
StampaCalcoli::Memoria& memoria();

// The printers: their names in the system's order ("PDF" last when it is
// offered); the default one (the system's default printer, else "PDF" when
// offered, else the first printer, else empty); the current one (the one
// chosen last while it exists, else the default one).
struct Stampanti
{
    QStringList nomi;
    QString predefinita;
    QString corrente;
};
std::optional<Stampanti> stampanti();

// The sheet a print goes on: a paper (none: the printer's own) turned as
// asked.
struct Carta
{
    std::optional<QPageSize> formato;
    QPageLayout::Orientation orientamento = QPageLayout::Portrait;
};
// The paper chosen in the print dialog's "Proprieta'" (memoria()) in that
// orientation.
Carta cartaScelta(QPageLayout::Orientation orientamento);

// A printer's sheet: its layout on that paper (the paper is set by its size,
// so that the printer's own margins for it apply), its printable area in
// whole millimetres, and the papers the printer takes.  esiste is false when
// there is no printer of that name.
struct Foglio
{
    bool esiste = false;
    QPageLayout impostazioni;
    QSize area;
    QList<QPageSize> formati;
};
std::optional<Foglio> foglio(const QString& nome, const Carta& carta);
// The printable area (mm) of that printer's sheet with the chosen paper in
// that orientation; -1, -1 when the printer does not exist.
std::optional<QSize> areaStampabile(const QString& nome, QPageLayout::Orientation orientamento);

// On the print thread only: a printer of that name, ready for one job (the
// PDF printer writes its next file).  Null, with the reason, when no printer
// of that name exists.
std::unique_ptr<QPrinter> apri(const QString& nome, const Carta& carta, const QString& titolo, QString* perche);
// On the print thread only: the current printer, scelta being the one
// chosen last (memoria().nomeStampante as it was when the print was asked).
QString stampanteCorrente(const QString& scelta);

// The image of a window (or of any widget), at any screen depth.
QImage cattura(QWidget* w);

// One print: the image stretched into the rectangle (mm), one job per copy.
// Each job is printed only when the printer's queue takes jobs, and counts
// as printed only once the print system has made it (PrintQueue).  False
// with the reason in errore when a job could not be printed.  A job that
// fails after it was made is told to fallitoDopo (on the windows' thread).
struct Lavoro
{
    QString stampante;
    Carta carta;
    QString titolo;
    int copie = 1;
    std::function<void(const QString& perche)> fallitoDopo;
};
bool stampaImmagine(const QImage& immagine, const StampaCalcoli::Rettangolo& mm, const Lavoro& lavoro,
                    QString* errore = nullptr);

// Prints on the current printer's own sheet, in that orientation, something
// of that size in millimetres, drawn (on the print thread: disegna uses only
// what it holds) in millimetres from the printable area's top left corner:
// at 1:1, or shrunk (in proportion) to the printable area when it is wider
// or higher.  Checked as stampaImmagine.
bool stampaAdattata(const std::function<void(QPainter&)>& disegna, QSizeF dimensioni_mm,
                    QPageLayout::Orientation orientamento, const QString& titolo,
                    const std::function<void(const QString& perche)>& fallitoDopo, QString* errore = nullptr);

// The quick print ("veloce"): the window at its size on the screen, shrunk
// when it does not fit, on the current printer's own sheet, upright, whatever
// the print dialog chose before.  Reports its own failures in a message box,
// also a failure of the job after the print system took it.
bool stampaVeloce(QWidget* finestra);

// A job that fails after the print system took it is told in a message box:
// that quale was not printed, and why; over finestra while it is shown, else
// over the active window.
std::function<void(const QString& perche)> avvisoDopo(QWidget* finestra, const QString& quale);
// "La finestra "<titolo>" non è stata stampata." (no title: none named).
QString finestraNonStampata(const QString& titolo);

} // namespace StampaPagina
