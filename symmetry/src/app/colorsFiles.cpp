// SPDX-License-Identifier: GPL-3.0-or-later
// The canvas window's file commands: opening a picture into the overlay,
// saving and printing the canvas.
#include "colors.h"

#include "CanvasPrinter.h"
#include "DialogFilter.h"
#include "DrawingSettings.h"
#include "FileCommands.h"
#include "PrintSystem.h"
#include "clsDialog.h"

#include <QSettings>

void colors::LoadBox()
{
    clsDialog& dialog = clsDialog::shared();
    dialog.setHwndOwner(this);
    dialog.Filter = DialogFilter::ImageFilter(true, true);
    dialog.FilterIndex = 1;
    dialog.Filename.clear();
    dialog.DefaultExt.clear();
    dialog.ShowOpen();
    if (dialog.Filename.isEmpty())
        return;
    const ImageFiles::LoadResult r = FileCommands::openPicture(this, dialog.Filename);
    if (r.kind == ImageFiles::LoadResult::Refused)
        return; // reported; the overlay and the canvas stay as they were
    showOverlay(r.image);
}

void colors::SaveBox()
{
    const std::unique_ptr<QSettings> store = DrawingSettings::openStore();
    clsDialog& dialog = clsDialog::shared();
    dialog.setHwndOwner(this);
    dialog.Filter = DialogFilter::ImageFilter(true, false);
    dialog.FilterIndex = DrawingSettings::lastFilter(*store);
    dialog.Filename = QStringLiteral("Untitled");
    dialog.DefaultExt = QStringLiteral(".gif");
    dialog.ShowSave();
    if (dialog.Filename.isEmpty())
        return;
    FileCommands::saveCanvas(this, canvasImage(), dialog.Filename, dialog.FilterIndex, *store);
}

void colors::Stampa()
{
    const std::optional<bool> printer = CanvasPrinter::IsPrinter();
    if (!printer) {
        const CanvasPrinter::Outcome out = CanvasPrinter::notPrinted(PrintSystem::noAnswer());
        FileCommands::report(this, out.title(), out.description);
        return;
    }
    if (!*printer) {
        FileCommands::report(this, QStringLiteral("Errore nr° %1").arg(CanvasPrinter::NoPrinterError),
                             CanvasPrinter::noPrinterText());
        return;
    }
    setCanvasPicture(canvasImage());
    FileCommands::printCanvas(this, canvasImage());
}

bool colors::IsPrinter()
{
    return CanvasPrinter::IsPrinter().value_or(false);
}
