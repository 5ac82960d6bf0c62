// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileCommands.h"

#include "CanvasPrinter.h"
#include "DrawingSettings.h"
#include "cGdiPlus.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

namespace {

FileCommands::MessageSink& sink()
{
    // A function-local static, built on first use by whichever of setMessageSink and report runs
    // first.
    static FileCommands::MessageSink s;
    return s;
}

} // namespace

void FileCommands::setMessageSink(MessageSink s)
{
    sink() = std::move(s);
}

void FileCommands::report(QWidget* owner, const QString& title, const QString& text,
                          QMessageBox::Icon icon)
{
    if (sink()) {
        // The sink receives every message instead of the box; the icon is not passed on.
        sink()(owner, title, text);
        return;
    }
    QMessageBox box(icon, title, text, QMessageBox::Ok, owner);
    box.exec();
}

bool FileCommands::saveCanvas(QWidget* owner, const QImage& canvas, const QString& fileName,
                              int filterIndex, QSettings& store)
{
    cGdiPlus codec;
    const ImageFiles::SaveResult r = ImageFiles::save(canvas, fileName, codec);
    if (!r.saved) {
        report(owner, QStringLiteral("Specchiole"), r.message);
        return false;
    }
    DrawingSettings::setLastFilter(store, filterIndex);
    return true;
}

bool FileCommands::printCanvas(QWidget* owner, const QImage& canvas, QPrinter* target)
{
    // A null owner, or one reporting a DPI of 0 or less, falls back to 96.
    const double dpi = owner ? owner->logicalDpiX() : 96.0;
    // The callback may run after this returns, so it holds a QPointer: a window destroyed by then
    // yields null and the box opens without an owner.
    QPointer<QWidget> window(owner);
    const CanvasPrinter::Outcome out =
        CanvasPrinter::print(canvas, target, dpi > 0 ? dpi : 96.0, [window](const CanvasPrinter::Outcome& later) {
            report(window, later.title(), later.description);
        });
    if (!out.printed)
        report(owner, out.title(), out.description);
    return out.printed;
}
