// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing program's settings: the input's bytes are its settings file.
#include "DrawingSettings.h"
#include "FuzzSupport.h"

#include <QSettings>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::init();
    static const QString path = FuzzSupport::file(QStringLiteral("Lumirando.ini"));
    if (!FuzzSupport::write(path, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))))
        return 0;
    QSettings store(path, QSettings::IniFormat);
    DrawingSettings settings;
    settings.read(store);
    DrawingSettings::lastFilter(store);
    return 0;
}
