// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QRect>
#include <optional>

// The picture of the overlay laid over the canvas, and its first picture
// kept in memory from the first flip or crop until a restore or a stamp, so
// that "Ripristina" can always bring it back.
class OverlayPicture
{
public:
    const QImage& picture() const { return m_picture; }
    // A new picture (loading, pasting): the remembered first picture stays,
    // so a later restore brings back the one from before the first change.
    void setPicture(const QImage& picture) { m_picture = picture; }
    void clear() { m_picture = QImage(); }

    bool hasOriginal() const { return m_original.has_value(); }

    // Flips left to right or top to bottom.
    void flipHorizontal();
    void flipVertical();
    // Keeps the part under `frame` (overlay pixels, the overlay being shown
    // at `shownSize`), stretched to the frame's size.
    void crop(const QRect& frame, const QSize& shownSize);
    // Brings back the first picture and forgets it.  Returns false (and
    // changes nothing) when none is remembered.
    bool restore();
    // Stamping forgets the remembered picture.
    void forgetOriginal() { m_original.reset(); }

private:
    void remember();
    QImage m_picture;
    std::optional<QImage> m_original;
};
