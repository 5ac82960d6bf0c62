// SPDX-License-Identifier: GPL-3.0-or-later
#include "CanvasPrinter.h"

#include "PrintLayout.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <memory>

QString CanvasPrinter::noPrinterText()
{
    return QStringLiteral("Stampante non rilevata nel sistema");
}

bool CanvasPrinter::IsPrinter()
{
    return !QPrinterInfo::defaultPrinter().isNull();
}

QString CanvasPrinter::Outcome::title() const
{
    return QStringLiteral("Errore nr° %1").arg(errorNumber);
}

CanvasPrinter::Outcome CanvasPrinter::print(const QImage& canvas, QPrinter* target, double screenDpi)
{
    Outcome out;
    std::unique_ptr<QPrinter> own;
    QPrinter* printer = target;
    if (!printer) {
        if (!IsPrinter()) {
            out.errorNumber = NoPrinterError;
            out.description = noPrinterText();
            return out;
        }
        own = std::make_unique<QPrinter>(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
        printer = own.get();
    }
    if (printer->docName().isEmpty())
        printer->setDocName(QStringLiteral("Specchiole"));

    QPainter painter;
    if (canvas.isNull() || !painter.begin(printer)) {
        out.errorNumber = PrinterError;
        out.description = QStringLiteral("La stampante non ha accettato il disegno: "
                                          "controlla che sia accesa e collegata, poi riprova.");
        return out;
    }
    const QRect page = printer->pageLayout().paintRectPixels(printer->resolution());
    const QRect place = PrintLayout::placement(canvas.size(), screenDpi, page.size(),
                                               printer->resolution());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(place, canvas);
    if (!painter.end()) {
        out.errorNumber = PrinterError;
        out.description = QStringLiteral("La stampa non è stata completata.");
        return out;
    }
    out.printed = true;
    return out;
}
