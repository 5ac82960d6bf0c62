// SPDX-License-Identifier: GPL-3.0-or-later
#include "PrintLayout.h"

#include <algorithm>
#include <cmath>

QRect PrintLayout::placement(QSize canvas, double screenDpi, QSize printable, double printerDpi)
{
    if (canvas.isEmpty() || screenDpi <= 0 || printerDpi <= 0)
        return {};
    const double factor = printerDpi / screenDpi;
    double w = canvas.width() * factor;
    double h = canvas.height() * factor;
    const double roomW = std::max(1, printable.width() - 2 * Margin);
    const double roomH = std::max(1, printable.height() - 2 * Margin);
    if (w > roomW || h > roomH) {
        const double scale = std::min(roomW / w, roomH / h);
        w *= scale;
        h *= scale;
    }
    return QRect(Margin, Margin, std::max(1, int(std::floor(w))), std::max(1, int(std::floor(h))));
}
