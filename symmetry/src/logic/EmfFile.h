// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QRectF>
#include <QSize>
#include <optional>

// An enhanced metafile (EMF) as it lies on disk: a header record (the
// picture's frame in hundredths of a millimetre, the reference device in
// pixels and millimetres), then records of 32-bit words up to the end record.
// check() walks the records without drawing anything.
class EmfFile
{
public:
    // The file's records checked: the header first and only there, every
    // record a whole number of 32-bit words and inside the file, the end
    // record reached.  Nothing when they do not hold together.
    static std::optional<EmfFile> check(const QByteArray& bytes);

    // The file up to its end record.
    const QByteArray& bytes() const { return m_bytes; }

    // The picture's own size in pixels at screen resolution (96 dots per
    // inch): its frame, or where the frame is empty its bounds on the
    // reference device; invalid when neither gives one.
    QSize pictureSize() const;

    // The part of the reference device (in its pixels) that the picture
    // shows: its frame there, or where the frame is empty its bounds.
    QRectF deviceArea() const { return m_deviceArea; }
    // The reference device's resolution in pixels per inch (96 when the
    // header gives none).
    QSizeF devicePixelsPerInch() const;

    static constexpr int DotsPerInch = 96;

private:
    struct Box
    {
        qint64 left = 0, top = 0, right = 0, bottom = 0;
        qint64 width() const { return right - left; }
        qint64 height() const { return bottom - top; }
    };
    QByteArray m_bytes;
    Box m_bounds;        // reference device pixels, inclusive, as in the file
    Box m_frame;         // hundredths of a millimetre, inclusive, as in the file
    QSize m_device;      // the reference device in pixels
    QSize m_millimetres; // and in millimetres
    QRectF m_deviceArea;
};
