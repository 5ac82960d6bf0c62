// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>

class QPainter;

// An image stamped onto the canvas from the overlay: drawn again, in
// stamping order, whenever the drawing is cleared.
struct ClsImg
{
    float iLeft = 0;
    float iTop = 0;
    float iWidth = 0;
    float iHeight = 0;
    QImage Image;

    // Draws the whole image scaled into (iLeft, iTop, iWidth, iHeight).
    void Draw(QPainter& Canvans) const;
};
