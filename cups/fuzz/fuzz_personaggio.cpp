// SPDX-License-Identifier: GPL-3.0-or-later
// A character file: the input's bytes are the file.  A file is refused or
// taken whole, never half; a file taken has its natural size within bounds,
// and its poses are drawn (small, as the fuzzer's time allows) at any size
// asked, never larger than the largest pixmap of a pose.
#include "CharacterArt.h"
#include "FuzzSupport.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::init();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    CharacterArt art;
    if (!art.loadData(bytes)) {
        if (art.isValid() || !art.pose(false, 0, QSize(64, 64), 1).isNull())
            abort();
        return 0;
    }
    const QSize natural = art.designSize();
    if (natural.width() < 8 || natural.height() < 8 || natural.width() > CharacterArt::MaxDrawSide
        || natural.height() > CharacterArt::MaxDrawSide)
        abort();
    for (int mouth = -1; mouth <= CharacterArt::MouthShapes; ++mouth) {
        const QPixmap& p = art.pose(mouth % 2 != 0, mouth, QSize(48, 40), 1.0);
        if (p.size() != QSize(48, 40))
            abort();
    }
    if (art.pose(false, 0, QSize(32767, 20), 1.0).width() > CharacterArt::MaxDrawSide)
        abort();
    return 0;
}
