// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the two metafile targets share: the input read as a picture file of
// the given format, and the checks on what comes back.  The drawing runs in a
// confined child; a crash there is the confinement at work, so the child
// reports it to nobody (not to the fuzzer's crash handling, which it inherits).
#include "ConfinedRun.h"
#include "FuzzSupport.h"
#include "MetafileReader.h"

#include <QImage>
#include <cstdlib>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LURENA_METAFILE_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define LURENA_METAFILE_SANITIZED 1
#endif
#ifdef LURENA_METAFILE_SANITIZED
#include <sanitizer/common_interface_defs.h>
#endif

namespace MetafileFuzz {

inline void quietChild()
{
#ifdef LURENA_METAFILE_SANITIZED
    __sanitizer_set_death_callback(nullptr);
#endif
}

inline void read(const uint8_t* data, size_t size, MetafileReader::Format format)
{
    FuzzSupport::init();
    static const bool childQuiet = [] {
        ConfinedRun::setChildStart(quietChild);
        return true;
    }();
    (void)childQuiet;
    const QImage picture =
        MetafileReader::read(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), format);
    if (picture.isNull()) return;
    if (picture.width() > 32767 || picture.height() > 32767 ||
        qint64(picture.width()) * picture.height() > (qint64(256) << 20) / 4)
        abort();
}

} // namespace MetafileFuzz
