// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Ricentratura.h"

#include <QObject>
#include <QPoint>
#include <QSize>
#include <QStringList>
#include <functional>

class QWidget;

// Keeps the controls of a window's area centred when the area changes size:
// every direct child moves by half the change; menus (names beginning "mnu")
// and the excluded names stay where they are.  Sizes are never touched.
// When the area is smaller than the window was designed for, the controls
// move no further than keeps them all inside it (as far as they fit).
class Centratore : public QObject
{
public:
    Centratore(QWidget* area, const QSize& progetto, const QStringList& esclusi = {});
    // Runs after every shift (the work viewer lays out its text box).
    std::function<void()> dopo;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QWidget* m_area;
    QStringList m_esclusi;
    Ricentratura m_r;
    QPoint m_ideale;   // the sum of the shifts the centring asked for
    QPoint m_spostato; // the sum of the shifts made
};
