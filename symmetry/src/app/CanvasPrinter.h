// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QPrinterInfo>
#include <QString>

class QPrinter;

// Prints the canvas: on one page, 32 printer pixels from the corner of the
// printable area, at its size on the screen, or scaled down to the page when
// it is larger.
namespace CanvasPrinter {

// The error the program raises when there is no printer, and its text.
inline constexpr long NoPrinterError = -2147221504L; // 0x80040000
inline constexpr long PrinterError = 482;
QString noPrinterText();

// The printer the canvas goes to: the desktop's default printer, else the
// first one installed (none may be the default); null when there is none.
QPrinterInfo printerToUse();
// Whether there is a printer to print on.
bool IsPrinter();

struct Outcome {
    bool printed = false;
    long errorNumber = 0;
    QString description;
    // The title of the message box that reports the error.
    QString title() const;
};

// Prints on the printer given (a PDF file in the tests) or, without one, on
// printerToUse().  A print system's queue is asked before and after
// (PrintQueue): a refused or lost job is an error, with the reason in the
// description.  screenDpi is the canvas's resolution on the screen.
Outcome print(const QImage& canvas, QPrinter* target = nullptr, double screenDpi = 96.0);

} // namespace CanvasPrinter
