// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QRect>
#include <QSize>
#include <optional>

// A Windows metafile (WMF) as it lies on disk: an optional placeable header
// (frame and units per inch), the metafile header, then records of 16-bit
// words up to the end record.  check() walks the records without drawing
// anything and keeps what the drawing needs to know in advance.
class WmfFile
{
public:
    // The file's records checked: every record at least three words long and
    // inside the file, the end record reached.  Nothing when they do not hold
    // together.
    static std::optional<WmfFile> check(const QByteArray& bytes);

    // The file up to its end record, its header's file size and largest
    // record set from the records walked (a reader allocates by the latter).
    const QByteArray& bytes() const { return m_bytes; }

    bool placeable() const { return m_placeable; }
    // The placeable header's frame, in the file's logical units.
    QRect frame() const { return m_frame; }
    // The picture's own size in pixels at screen resolution (96 dots per
    // inch), from the placeable header; invalid when the file gives none.
    QSize frameSize() const;

    static constexpr int DotsPerInch = 96;

private:
    QByteArray m_bytes;
    bool m_placeable = false;
    QRect m_frame;
    int m_inch = 0;
};
