// SPDX-License-Identifier: GPL-3.0-or-later
#include "clsDialog.h"

#include "DialogFilter.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// The dialog reports the chosen entry as it shows it: with the patterns hidden
// and the blanks simplified.
int entryOf(const QStringList& names, const QString& selected, int fallback)
{
    // An entry matches in full or as its name with the trailing " (patterns)" cut off; "Images
    // (*.png)" matches "Images".
    const QString wanted = selected.simplified();
    for (int i = 0; i < names.size(); ++i) {
        QString shown = names[i];
        const int open = shown.lastIndexOf(QStringLiteral(" ("));
        if (open >= 0 && shown.endsWith(QLatin1Char(')')))
            shown.truncate(open);
        // Returns the 1-based entry number.
        if (names[i].simplified() == wanted || shown.simplified() == wanted)
            return i + 1;
    }
    return fallback;
}

} // namespace

// Created on first use and kept for the program's life, so Filename, FilterIndex and the last
// folder persist between calls.
clsDialog& clsDialog::shared()
{
    static clsDialog instance;
    return instance;
}

QWidget* clsDialog::hwndOwner()
{
    // The owner is taken once and kept; the QPointer drops it if that window is destroyed, so a
    // later call picks the active window again.
    if (!m_owner)
        m_owner = QApplication::activeWindow();
    return m_owner;
}

QColor clsDialog::customColor(int i)
{
    // Each step lowers every channel by 16: i = 0 gives white, i = 15 gives 0x0F0F0F.
    const int value = 0xFFFFFF - i * 0x101010; // equal steps in each channel
    return QColor((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

QString clsDialog::startFolder() const
{
    // InitDir is tried first, else Filename; a folder is used as is, and an absolute file path
    // gives its folder.
    QString dir = InitDir.isEmpty() ? Filename : InitDir;
    if (!dir.isEmpty() && QFileInfo(dir).isDir())
        return dir;
    if (!dir.isEmpty() && QFileInfo(QFileInfo(dir).absolutePath()).isDir()
        && QFileInfo(dir).isAbsolute())
        return QFileInfo(dir).absolutePath();
    // Then the last folder a file was chosen in, the pictures folder, and finally home.
    if (!m_lastFolder.isEmpty() && QFileInfo(m_lastFolder).isDir())
        return m_lastFolder;
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty() && QFileInfo(pictures).isDir())
        return pictures;
    return QDir::homePath();
}

void clsDialog::show(bool save)
{
    QString filter = Filter;
    if (filter.isEmpty())
        filter = save ? QStringLiteral("All Files (*.*)|*.*|") : QStringLiteral("All files  *.*|*.*|");
    const QString title = !Title.isEmpty() ? Title
                          : save           ? QStringLiteral("Salva file")
                                           : QStringLiteral("Apri file");

    QFileDialog dialog(hwndOwner(), title, startFolder());
    dialog.setObjectName(save ? QStringLiteral("SaveDialog") : QStringLiteral("OpenDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    const QStringList names = DialogFilter::nameFilters(filter);
    dialog.setNameFilters(names);
    // A FilterIndex out of range, including the default 0, selects the first entry.
    const int index = (FilterIndex >= 1 && FilterIndex <= names.size()) ? FilterIndex : 1;
    dialog.selectNameFilter(names.value(index - 1));
    if (save) {
        // A name typed without an extension takes the chosen entry's one.
        dialog.setDefaultSuffix(DialogFilter::defaultSuffix(filter, index, DefaultExt));
        // The dialog is the connection's context, so the lambda's references to it and to this
        // cannot outlive it.
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                         [&dialog, names, filter, this](const QString& chosen) {
                             dialog.setDefaultSuffix(DialogFilter::defaultSuffix(
                                 filter, entryOf(names, chosen, 0), DefaultExt));
                         });
        const QString start = QFileInfo(Filename).fileName();
        if (!start.isEmpty())
            dialog.selectFile(start);
    }
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        Filename = dialog.selectedFiles().constFirst().trimmed();
        // A filter text matching no entry keeps the starting index; the folder is remembered for
        // startFolder.
        FilterIndex = entryOf(names, dialog.selectedNameFilter(), index);
        m_lastFolder = QFileInfo(Filename).absolutePath();
    } else {
        // A cancel empties Filename, so callers test for an empty name, and normalises
        // FilterIndex.
        Filename.clear();
        FilterIndex = index;
    }
}

void clsDialog::ShowOpen()
{
    show(false);
}

void clsDialog::ShowSave()
{
    show(true);
}

bool clsDialog::ShowColor()
{
    // The custom colours belong to QColorDialog as a whole and are rewritten on each call, so the
    // same 16 greys are always offered.
    for (int i = 0; i < 16; ++i)
        QColorDialog::setCustomColor(i, customColor(i));
    QColorDialog dialog(Color, hwndOwner());
    dialog.setObjectName(QStringLiteral("ColorDialog"));
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    // A cancelled dialog leaves Color unchanged.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    Color = dialog.selectedColor();
    return true;
}
