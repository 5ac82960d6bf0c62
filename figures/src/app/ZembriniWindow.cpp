// SPDX-License-Identifier: GPL-3.0-or-later
#include "ZembriniWindow.h"

#include "modLanguageSupport.h"

ZembriniWindow::ZembriniWindow(const QString& name, int designWidthTwips, int designHeightTwips)
    : ProgramWindow(name, QStringLiteral("Zembrini"), designWidthTwips, designHeightTwips)
{
    // Every window of Zembrini fills the screen whenever it is shown.
    setSchermoIntero(true);
}

QList<ZembriniWindow*> ZembriniWindow::loadedWindows()
{
    QList<ZembriniWindow*> out;
    for (ProgramWindow* w : ProgramWindow::loadedWindows())
        if (auto* z = qobject_cast<ZembriniWindow*>(w))
            out << z;
    return out;
}

void ZembriniWindow::Form_Load()
{
    MLSApplyLanguage(this);
    LegaRidimensionatore();
}
