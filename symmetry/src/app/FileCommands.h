// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ImageFiles.h"

#include <QImage>
#include <QMessageBox>
#include <QString>

#include <functional>

class QPrinter;
class QSettings;
class QWidget;

// The steps of saving the canvas and printing it that come after the
// dialogs, with their messages.  The canvas window's SaveBox and Stampa show
// the dialogs and call these; LoadBox reports through report() too.
namespace FileCommands {

// Shows a message box (critical unless told); tests replace it to read the
// messages.
using MessageSink = std::function<void(QWidget* owner, const QString& title, const QString& text)>;
void setMessageSink(MessageSink sink);
void report(QWidget* owner, const QString& title, const QString& text,
            QMessageBox::Icon icon = QMessageBox::Critical);

// Saves the canvas in the format of the name's extension.  Only a written
// file updates the remembered filter ("LastFilter" = filterIndex); a save that
// writes nothing is reported and leaves it as it was.
bool saveCanvas(QWidget* owner, const QImage& canvas, const QString& fileName, int filterIndex,
                QSettings& store);

// Prints the canvas on the printer given or the default one; every failure,
// the missing printer included, is reported, also that of a job the print
// system took and then did not print.
bool printCanvas(QWidget* owner, const QImage& canvas, QPrinter* target = nullptr);

} // namespace FileCommands
