// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCursor>
#include <QIcon>
#include <QPixmap>

// The pictures of the palette's buttons and switches, drawn in code so that
// they stay sharp at every screen scale.
namespace PaletteIcons {

enum Kind {
    New, Save, Clear, Undo, Print, Image, Help, Guides, Shade,
    Pen, Eraser, Bucket, Rectangle, Ellipse, Fan, Mandala,
    MirrorHorizontal, MirrorVertical, MirrorDiagonalUp, MirrorDiagonalDown, Rotation,
    Fold, Unfold, Caption,
};

// The picture at size x size logical pixels.
QPixmap pixmap(Kind kind, int size, qreal devicePixelRatio = 1.0);
QIcon icon(Kind kind, int size = 20);

// The palette's pointer: a crayon with its tip at pixel (6, 2).
QCursor paletteCursor();

} // namespace PaletteIcons
