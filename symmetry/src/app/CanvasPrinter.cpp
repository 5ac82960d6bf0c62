// SPDX-License-Identifier: GPL-3.0-or-later
#include "CanvasPrinter.h"

#include "PrintLayout.h"
#include "PrintQueue.h"
#include "PrintSystem.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <memory>

namespace {

// Paints the canvas on the page; the reason when it could not.
QString paintCanvas(const QImage& canvas, QPagedPaintDevice& device, double screenDpi)
{
    QPainter painter;
    if (canvas.isNull() || !painter.begin(&device))
        return QStringLiteral("La stampante non ha accettato il disegno: "
                              "controlla che sia accesa e collegata, poi riprova.");
    const int resolution = device.logicalDpiX();
    const QRect page = device.pageLayout().paintRectPixels(resolution);
    const QRect place = PrintLayout::placement(canvas.size(), screenDpi, page.size(), resolution);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(place, canvas);
    return painter.end() ? QString() : PrintQueue::notCompleted();
}

} // namespace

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

std::optional<bool> CanvasPrinter::IsPrinter()
{
    return PrintSystem::ask<bool>([] { return !printerToUse().isNull(); });
}

QString CanvasPrinter::Outcome::title() const
{
    return QStringLiteral("Errore nr° %1").arg(errorNumber);
}

CanvasPrinter::Outcome CanvasPrinter::notPrinted(const QString& why)
{
    Outcome out;
    out.errorNumber = PrinterError;
    out.description = QStringLiteral("Il disegno non è stato stampato.\n\n") + why;
    return out;
}

CanvasPrinter::Outcome CanvasPrinter::print(const QImage& canvas, QPrinter* target, double screenDpi,
                                            const std::function<void(const Outcome&)>& failedLater)
{
    if (target) {
        if (target->docName().isEmpty())
            target->setDocName(QStringLiteral("Specchiole"));
        PrintQueue file(*target);
        QString why;
        if (!file.ready())
            return notPrinted(file.reason());
        why = paintCanvas(canvas, *target, screenDpi);
        if (!why.isEmpty())
            return notPrinted(why);
        if (!file.accepted(true))
            return notPrinted(file.reason());
        Outcome out;
        out.printed = true;
        return out;
    }

    PrintQueue::Job job;
    job.printer = [](QString* why) -> std::unique_ptr<QPagedPaintDevice> {
        const QPrinterInfo info = printerToUse();
        if (info.isNull()) {
            *why = noPrinterText();
            return nullptr;
        }
        auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        printer->setDocName(QStringLiteral("Specchiole"));
        return printer;
    };
    job.print = [canvas, screenDpi](QPagedPaintDevice& device) { return paintCanvas(canvas, device, screenDpi); };
    if (failedLater)
        job.failedLater = [failedLater](const QString& why) { failedLater(notPrinted(why)); };
    QString why;
    if (PrintQueue::print(job, &why)) {
        Outcome out;
        out.printed = true;
        return out;
    }
    if (why == noPrinterText()) {
        Outcome out;
        out.errorNumber = NoPrinterError;
        out.description = why;
        return out;
    }
    return notPrinted(why);
}
