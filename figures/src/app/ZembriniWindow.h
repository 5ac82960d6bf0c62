// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ProgramWindow.h"

// Every window of Zembrini: a ProgramWindow (loading, showing, unloading, the
// rescaling, Form_Activate once per show; see there how a derived window is
// built) that takes its texts from the language file when it loads and fills
// the screen whenever it is shown.
//
// A derived window is constructed with its name (its language-file section)
// and its design client size in twips.  Its Form_Load() calls the base first
// or does its steps: language, then LegaRidimensionatore().
class ZembriniWindow : public ProgramWindow
{
    Q_OBJECT
public:
    ZembriniWindow(const QString& name, int designWidthTwips, int designHeightTwips);

    // The loaded windows, in the order they were loaded.
    static QList<ZembriniWindow*> loadedWindows();

protected:
    void Form_Load() override; // language, then LegaRidimensionatore()
};
