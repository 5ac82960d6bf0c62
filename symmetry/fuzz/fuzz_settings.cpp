// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing program's settings: the input's bytes are its settings file,
// read and placed on a large and on a tiny screen; the canvas window must lie
// inside each.
#include "DrawingSettings.h"
#include "FuzzSupport.h"
#include "WindowPlacement.h"

#include <QSettings>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::init();
    static const QString path = FuzzSupport::file(QStringLiteral("Lumirando.ini"));
    if (!FuzzSupport::write(path, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))))
        return 0;
    QSettings store(path, QSettings::IniFormat);
    DrawingSettings s;
    s.read(store);
    DrawingSettings::lastFilter(store);

    for (const QRect& screen : {QRect(0, 0, 1920, 1080), QRect(-50, 20, 100, 80)}) {
        const QRect window = WindowPlacement::canvasWindow(s.ParentLeft.value_or(0), s.ParentTop.value_or(0),
                                                           s.ParentWidth.value_or(9000),
                                                           s.ParentHeight.value_or(7500), screen, QSize(200, 150));
        if (!screen.contains(window) || window.isEmpty())
            abort();
    }
    WindowPlacement::clampedInt(s.wPaint.value_or(700), 1, 4000);
    WindowPlacement::clampedInt(s.hPaint.value_or(500), 1, 4000);
    return 0;
}
