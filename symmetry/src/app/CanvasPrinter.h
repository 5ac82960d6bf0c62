// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QPrinterInfo>
#include <QString>

#include <functional>
#include <optional>

class QPrinter;

// Prints the canvas: on one page, 32 printer pixels from the corner of the
// printable area, at its size on the screen, or scaled down to the page when
// it is larger.
//
// The print system is asked only from the print thread (PrintSystem), within
// its bound: a window never waits for it longer.
namespace CanvasPrinter {

// The error the program raises when there is no printer, and its text.
inline constexpr long NoPrinterError = -2147221504L; // 0x80040000
inline constexpr long PrinterError = 482;
QString noPrinterText();

// The printer the canvas goes to: the desktop's default printer, else the
// first one installed (none may be the default); null when there is none.
// It asks the print system where it is called: on the print thread only.
QPrinterInfo printerToUse();
// Whether there is a printer to print on; nothing when the print system does
// not answer.
std::optional<bool> IsPrinter();

struct Outcome {
    bool printed = false;
    long errorNumber = 0;
    QString description;
    // The title of the message box that reports the error.
    QString title() const;
};
// A print that failed for that reason ("Il disegno non è stato stampato.").
Outcome notPrinted(const QString& why);

// Prints on the printer given (a PDF file: printed at once, where it is
// called) or, without one, on printerToUse() through the print system: its
// queue is asked before and after (PrintQueue), and a refused or lost job is
// an error, with the reason in the description.  A job that the queue took
// and that then fails is told to failedLater (on the windows' thread).
// screenDpi is the canvas's resolution on the screen.
Outcome print(const QImage& canvas, QPrinter* target = nullptr, double screenDpi = 96.0,
              const std::function<void(const Outcome&)>& failedLater = {});

} // namespace CanvasPrinter
