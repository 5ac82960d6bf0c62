// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QPixmap>
#include <QSize>

#include <array>
#include <memory>

class QSvgRenderer;

// The pictures of one character, read from its character file.
//
// A character file is an SVG picture whose width and height are the
// character's natural size (8 to 1024 pixels each way).  Its changing parts
// are groups marked with data-part: "eyes-open" and "eyes-closed", and the
// mouths "mouth-0" (closed) to "mouth-3" (the three speaking shapes).  A pose
// shows one eyes part and one mouth part and hides the others, whatever the
// file itself shows.
//
// A character is drawn with groups (g, defs), the basic shapes (path, rect,
// circle, ellipse, line, polyline, polygon) and gradients (linearGradient,
// radialGradient with at most 256 stops each), nested at most 64 deep;
// titles, descriptions and metadata may come with them, and elements of other
// vocabularies (an editor's notes) are left out.  A file bigger than 4 MB, or
// that is not such a picture, lacks one of the parts, or holds any other
// element (use, image, text, style, animation ...) is refused.  So is a file
// with a pose that would take too long to draw at the largest size it is
// drawn at (DrawingCost measures it on load): every pose of an accepted file
// is drawn in well under the 50 ms of a frame.
class CharacterArt
{
public:
    static constexpr int MouthShapes = 4;
    // Poses are drawn at most this many device pixels each way; a larger
    // widget shows the pose stretched.
    static constexpr int MaxDrawSide = 1024;

    CharacterArt();
    ~CharacterArt();

    // Reads a character file; false (and no art) when it cannot be used.
    bool load(const QString& path);
    bool loadData(const QByteArray& data);
    bool isValid() const { return m_valid; }

    QSize designSize() const { return m_designSize; }

    // The pose drawn for a widget of the given size (cached until the size
    // changes): a pixmap of the widget's device pixels, at most MaxDrawSide
    // each way, to be drawn over the widget's rectangle.
    const QPixmap& pose(bool eyesClosed, int mouth, QSize size, qreal devicePixelRatio);

private:
    static constexpr int Poses = 2 * MouthShapes;

    bool m_valid = false;
    QSize m_designSize;
    std::array<std::unique_ptr<QSvgRenderer>, Poses> m_renderers;
    std::array<QPixmap, Poses> m_cache;
    QSize m_cacheSize;
    qreal m_cacheRatio = 0;
};
