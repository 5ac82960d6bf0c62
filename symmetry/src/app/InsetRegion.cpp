// SPDX-License-Identifier: GPL-3.0-or-later
#include "InsetRegion.h"

#include <QRegion>
#include <QWidget>

void SetInsetRegion(QWidget* control, int n)
{
    if (!control)
        return;
    // For n = 2 a 100 x 30 control keeps the rectangle (2, 2, 96, 26).
    control->setMask(QRegion(n, n, control->width() - 2 * n, control->height() - 2 * n));
}
