// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClsImg.h"

#include <QPainter>

// Draws nothing for a null image; otherwise scales it smoothly into its box, then restores the
// painter's state.
void ClsImg::Draw(QPainter& Canvans) const
{
    if (Image.isNull())
        return;
    Canvans.save();
    Canvans.setRenderHint(QPainter::SmoothPixmapTransform, true);
    Canvans.drawImage(QRectF(iLeft, iTop, iWidth, iHeight), Image);
    Canvans.restore();
}
