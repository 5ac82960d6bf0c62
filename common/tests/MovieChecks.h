// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Checks shared by the tests of every program's movies.

#include "Scene.h"

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QStringList>

// The pixels of img inside r (in pixels, cut to the picture) that have exactly
// the given colour.
inline int pixelsOf(const QImage& img, const QRectF& r, QColor colour)
{
    int count = 0;
    const QRect box = r.toAlignedRect().intersected(img.rect());
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (img.pixelColor(x, y) == colour)
                ++count;
    return count;
}

// No clip name is used twice among the children of one clip (names compared
// without regard to case).
inline bool clipNamesUnique(const Scene& s)
{
    QStringList all = s.clipPaths();
    for (QString& p : all)
        p = p.toLower();
    const qsizetype count = all.size();
    all.removeDuplicates();
    return all.size() == count;
}
