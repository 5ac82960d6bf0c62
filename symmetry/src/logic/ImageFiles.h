// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>

class cGdiPlus;

// What opening and saving a picture decide, apart from the dialogs: which
// reader a file's extension calls for, which encoder a typed name calls for,
// and the Italian messages of a failure.
namespace ImageFiles {

struct LoadResult {
    enum Kind {
        Picture, // image holds the new overlay picture
        Refused, // nothing changes; message says why
    };
    Kind kind = Refused;
    QImage image;
    QString message;
};

struct SaveResult {
    bool saved = false;
    QString message; // empty when saved
};

// Reads the file named for the overlay.  PNG, TIFF, JPE and JFIF come through
// the codec onto white; BMP, GIF, JPG and JPEG as they are; WMF and EMF are
// drawn at their own size on a transparent ground (MetafileReader).  Any other
// type is refused with a message, as is a file that cannot be read.
LoadResult load(const QString& fileName, cGdiPlus& codec);

// Writes the canvas image in the format of the name's extension (whatever
// filter was chosen), JPEG at quality 90.
SaveResult save(const QImage& canvas, const QString& fileName, cGdiPlus& codec);

inline constexpr int JpegQuality = 90;

} // namespace ImageFiles
