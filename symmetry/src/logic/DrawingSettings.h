// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "BgrColor.h"

#include <QString>
#include <memory>
#include <optional>

class QSettings;

// The drawing program's per-user settings: application "Lumirando", group
// "Setting", one key each.  read() fills every item from the store, taking
// the key's default when it is missing; an item whose stored text cannot be
// read as its type (or does not fit it, such as a 16-bit value above 32767)
// stays empty, and whoever applies the settings then leaves that item as it
// was.  write() writes the items that hold a value.
struct DrawingSettings
{
    static constexpr const char* Application = "Lumirando";
    static constexpr const char* Group = "Setting";

    // The store: an INI file in the user's config folder.
    static std::unique_ptr<QSettings> openStore();

    // Canvas window: state 0 normal, 1 minimised, 2 maximised; geometry in twips.
    std::optional<int> ParentState;            // default 2
    std::optional<float> ParentLeft, ParentTop; // default 0, 0
    std::optional<float> ParentWidth, ParentHeight; // default 9000, 7500
    std::optional<BgrColor> LeftColor, RightColor;  // default red, blue
    std::optional<BgrColor> BackColor;              // default white
    std::optional<int> PenSize;    // default 1
    std::optional<int> VarColor;   // default 0
    std::optional<int> Sym[4];     // default 0
    std::optional<int> Multi;      // default 0
    std::optional<int> ShadeMode;  // default 0
    std::optional<int> Sector;     // default 45
    std::optional<int> Tool;       // written only (index of the selected tool button, 7 none)
    std::optional<int> Line;       // default 0
    std::optional<float> wPaint, hPaint; // default 700, 500
    std::optional<int> Lock;       // default 1
    // Palette position in twips; empty when missing (the palette then takes
    // the screen's right edge and 50 pixels from the top).
    std::optional<int> TBoxLeft, TBoxTop;

    void read(QSettings& store);
    // The canvas size is written only when the canvas window's inner height
    // is above 50 pixels, and the window keys only then and when it is not
    // minimised.
    void write(QSettings& store, int canvasWindowInnerHeight, bool canvasWindowMinimised) const;

    // The save dialog's last file-type choice, same group (default 1).
    static int lastFilter(QSettings& store);
    static void setLastFilter(QSettings& store, int index);
};
