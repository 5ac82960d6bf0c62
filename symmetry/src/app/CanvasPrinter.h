// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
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

// Whether the desktop has a default printer.
bool IsPrinter();

struct Outcome {
    bool printed = false;
    long errorNumber = 0;
    QString description;
    // The title of the message box that reports the error.
    QString title() const;
};

// Prints on the printer given (a PDF file in the tests) or, without one, on
// the default printer.  screenDpi is the canvas's resolution on the screen.
Outcome print(const QImage& canvas, QPrinter* target = nullptr, double screenDpi = 96.0);

} // namespace CanvasPrinter
