// SPDX-License-Identifier: GPL-3.0-or-later
#include "cPopMenu.h"

#include <QAction>
#include <QCursor>
#include <QMenu>

namespace {
// A function-local static holds the hook, so one chooser is shared by every cPopMenu; while it is
// empty, Popup shows the real menu.
std::function<int(QMenu&)>& chooser()
{
    static std::function<int(QMenu&)> c;
    return c;
}
} // namespace

void cPopMenu::setChooser(std::function<int(QMenu&)> c)
{
    chooser() = std::move(c);
}

void cPopMenu::build(QMenu& menu, const QStringList& param)
{
    for (int k = 0; k < param.size(); ++k) {
        QString caption = param.at(k);
        // Separators also carry the number k + 1, so results stay aligned with the caption list:
        // for "Open", "-", "Quit", choosing Quit returns 3.
        if (caption.trimmed() == QLatin1String("-")) {
            QAction* sep = menu.addSeparator();
            sep->setData(k + 1);
            continue;
        }
        bool enabled = true, checked = false;
        // "#" takes precedence over "*": a caption with both is disabled and unchecked, and only
        // the "#" is blanked, so the "*" stays visible.
        if (caption.contains(QLatin1Char('#'))) {
            enabled = false;
            caption.replace(QLatin1Char('#'), QLatin1Char(' '));
        } else if (caption.contains(QLatin1Char('*'))) {
            checked = true;
            caption.replace(QLatin1Char('*'), QLatin1Char(' '));
        }
        QAction* a = menu.addAction(caption);
        a->setData(k + 1);
        a->setEnabled(enabled);
        if (checked) {
            a->setCheckable(true);
            a->setChecked(true);
        }
    }
}

int cPopMenu::Popup(const QStringList& param)
{
    QMenu menu;
    build(menu, param);
    if (chooser())
        return chooser()(menu);
    // exec blocks until an entry is chosen or the menu is dismissed; a dismissal yields a null
    // action and so 0.
    QAction* chosen = menu.exec(QCursor::pos());
    return chosen ? chosen->data().toInt() : 0;
}
