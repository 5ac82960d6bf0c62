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
// character's natural size.  Its changing parts are groups marked with
// data-part: "eyes-open" and "eyes-closed", and the mouths "mouth-0" (closed)
// to "mouth-3" (the three speaking shapes).  A pose shows one eyes part and one
// mouth part and hides the others, whatever the file itself shows.  A file that
// is not such a picture, or lacks one of the parts, is refused.
class CharacterArt
{
public:
    static constexpr int MouthShapes = 4;

    CharacterArt();
    ~CharacterArt();

    // Reads a character file; false (and no art) when it cannot be used.
    bool load(const QString& path);
    bool loadData(const QByteArray& data);
    bool isValid() const { return m_valid; }

    QSize designSize() const { return m_designSize; }

    // The pose drawn at the given size (cached until the size changes).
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
