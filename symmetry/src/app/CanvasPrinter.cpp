// SPDX-License-Identifier: GPL-3.0-or-later
#include "CanvasPrinter.h"

#include "PrintLayout.h"
#include "PrintQueue.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <memory>

QString CanvasPrinter::noPrinterText()
{
    return QStringLiteral("Stampante non rilevata nel sistema");
}

QPrinterInfo CanvasPrinter::printerToUse()
{
    const QPrinterInfo standard = QPrinterInfo::defaultPrinter();
    if (!standard.isNull())
        return standard;
    const QList<QPrinterInfo> all = QPrinterInfo::availablePrinters();
    return all.isEmpty() ? QPrinterInfo() : all.first();
}

bool CanvasPrinter::IsPrinter()
{
    return !printerToUse().isNull();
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
        const QPrinterInfo info = printerToUse();
        if (info.isNull()) {
            out.errorNumber = NoPrinterError;
            out.description = noPrinterText();
            return out;
        }
        own = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        printer = own.get();
    }
    if (printer->docName().isEmpty())
        printer->setDocName(QStringLiteral("Specchiole"));

    const auto failed = [&out](const QString& why) {
        out.errorNumber = PrinterError;
        out.description = QStringLiteral("Il disegno non è stato stampato.\n\n") + why;
        return out;
    };
    PrintQueue queue(*printer);
    if (!queue.ready())
        return failed(queue.reason());
    QPainter painter;
    if (canvas.isNull() || !painter.begin(printer))
        return failed(QStringLiteral("La stampante non ha accettato il disegno: "
                                     "controlla che sia accesa e collegata, poi riprova."));
    const QRect page = printer->pageLayout().paintRectPixels(printer->resolution());
    const QRect place = PrintLayout::placement(canvas.size(), screenDpi, page.size(),
                                               printer->resolution());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(place, canvas);
    if (!queue.accepted(painter.end()))
        return failed(queue.reason());
    out.printed = true;
    return out;
}
