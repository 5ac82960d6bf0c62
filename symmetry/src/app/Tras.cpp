// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tras.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QPixmap>
#include <QWidget>
#include <algorithm>

namespace Tras {

// Reports true on every platform without checking.
bool IsLayeredOS()
{
    return true; // window opacity is honoured by every desktop we run on
}

void SetAlpha(QWidget* window, BgrColor colorKey, int opacity)
{
    if (!window)
        return;
    // With a zero key the whole window fades: opacity is clamped to 0..255 and scaled to Qt's
    // 0..1, so 128 gives about 0.50.
    if (colorKey == 0) {
        window->setWindowOpacity(std::clamp(opacity, 0, 255) / 255.0);
        return;
    }
    // The mask comes from what the window shows now, so pixels of the key colour become holes; a
    // window that cannot be grabbed keeps its shape.
    const QPixmap shot = window->grab();
    if (shot.isNull())
        return;
    window->setMask(QBitmap::fromImage(shot.toImage().createMaskFromColor(Bgr::toQColor(colorKey).rgb(), Qt::MaskInColor)
                                           .convertToFormat(QImage::Format_MonoLSB)));
}

} // namespace Tras
