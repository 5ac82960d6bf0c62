// SPDX-License-Identifier: GPL-3.0-or-later
// The canvas window's file commands: opening a picture into the overlay,
// saving and printing the canvas.
#include "colors.h"

#include "CanvasPrinter.h"
#include "DialogFilter.h"
#include "DrawingSettings.h"
#include "FileCommands.h"
#include "PictureLoader.h"
#include "PrintSystem.h"
#include "clsDialog.h"

#include <QApplication>
#include <QKeyEvent>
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
    // A picture still being read is given up for the one chosen now.
    m_loader->start(dialog.Filename);
}

bool colors::loadingPicture() const
{
    return m_loader->busy();
}

void colors::loadingChanged(bool busy)
{
    if (busy) {
        QGuiApplication::setOverrideCursor(Qt::BusyCursor);
        qApp->installEventFilter(this); // Esc in any of the program's windows
    } else {
        qApp->removeEventFilter(this);
        QGuiApplication::restoreOverrideCursor();
    }
}

void colors::pictureLoaded(const ImageFiles::LoadResult& r)
{
    if (r.kind != ImageFiles::LoadResult::Picture) {
        // The overlay and the canvas stay as they were.
        FileCommands::report(this, QStringLiteral("Specchiole"), r.message);
        return;
    }
    showOverlay(r.image);
}

bool colors::eventFilter(QObject* watched, QEvent* e)
{
    // Esc gives up the picture being read, unless a dialog takes the key.
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape
        && m_loader->busy() && !QApplication::activeModalWidget()) {
        m_loader->cancel();
        return true;
    }
    return QWidget::eventFilter(watched, e);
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
