// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>
#include <functional>

class QMenu;

// A pop-up menu built from a list of captions, shown at the mouse cursor.
// A caption that is "-" (blanks aside) is a separator; one containing "#" is
// greyed and disabled, one containing "*" carries a check mark (the marker
// is shown as a blank).  Popup returns the chosen entry's number from 1, or
// 0 when the menu is dismissed.
class cPopMenu
{
public:
    int Popup(const QStringList& param);

    // Builds the menu without showing it (entry k's action has data k).
    static void build(QMenu& menu, const QStringList& param);

    // Tests: answers Popup instead of the user (receives the built menu).
    static void setChooser(std::function<int(QMenu&)> chooser);
};
