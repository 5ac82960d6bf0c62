// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>

class cGdiPlus;
namespace ConfinedRun {
class Cancel;
}

// What opening and saving a picture decide, apart from the dialogs: which
// reader a file's extension calls for, which encoder a typed name calls for,
// and the Italian messages of a failure.
namespace ImageFiles {

struct LoadResult {
    enum Kind {
        Picture, // image holds the new overlay picture
        Refused, // nothing changes; message says why
        Cancelled, // given up before the picture was ready; nothing changes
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
// type is refused with a message, as is a file that cannot be read; the
// message tells a damaged file from a picture that cannot be drawn (empty,
// too large, too slow).  A metafile's drawing stops when `cancel` is thrown.
// It may take seconds: PictureLoader runs it off the windows' thread.
LoadResult load(const QString& fileName, cGdiPlus& codec, const ConfinedRun::Cancel* cancel = nullptr);

// Writes the canvas image in the format of the name's extension (whatever
// filter was chosen), JPEG at quality 90.
SaveResult save(const QImage& canvas, const QString& fileName, cGdiPlus& codec);

inline constexpr int JpegQuality = 90;

} // namespace ImageFiles
