// SPDX-License-Identifier: GPL-3.0-or-later
#include "OverlayPicture.h"

#include <QPainter>

// Keeps only the picture from before the first change; later flips and crops leave it as it is
// until restore or forgetOriginal clears it.
void OverlayPicture::remember()
{
    if (!m_original)
        m_original = m_picture;
}

void OverlayPicture::flipHorizontal()
{
    if (m_picture.isNull())
        return;
    remember();
    m_picture = m_picture.mirrored(true, false);
}

void OverlayPicture::flipVertical()
{
    if (m_picture.isNull())
        return;
    remember();
    m_picture = m_picture.mirrored(false, true);
}

void OverlayPicture::crop(const QRect& frame, const QSize& shownSize)
{
    // A null picture, an empty frame or an empty shown size changes nothing and remembers nothing.
    if (m_picture.isNull() || frame.width() < 1 || frame.height() < 1 || shownSize.isEmpty())
        return;
    remember();
    // The frame is in the overlay's shown pixels; take the same part of the picture.
    const double sx = double(m_picture.width()) / shownSize.width();
    const double sy = double(m_picture.height()) / shownSize.height();
    const QRectF source(frame.x() * sx, frame.y() * sy, frame.width() * sx, frame.height() * sy);
    QImage result(frame.size(), QImage::Format_ARGB32_Premultiplied);
    // The result starts white, so transparent parts of the picture come out over white.
    result.fill(Qt::white);
    QPainter p(&result);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(QRectF(QPointF(0, 0), QSizeF(frame.size())), m_picture, source);
    p.end();
    m_picture = result;
}

bool OverlayPicture::restore()
{
    if (!m_original)
        return false;
    m_picture = *m_original;
    m_original.reset();
    return true;
}
