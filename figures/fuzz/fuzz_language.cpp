// SPDX-License-Identifier: GPL-3.0-or-later
// The language files and their INI reader and writer: the input's bytes are a
// language file (made longer than 64000 bytes when the tail asks, so that the
// rules of large files read it), its tail names the section, key and value read
// and written, and the window whose texts the file gives.  The file read from
// disk gives what its bytes give.
#include "FuzzSupport.h"
#include "IniFile.h"
#include "modLanguageSupport.h"

#include <QAction>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::init();
    static const QString folder = [] {
        const QString f = FuzzSupport::file(QStringLiteral("x"));
        const QString dir = f.left(f.size() - 2);
        qputenv("LURENA_PROGRAM_DIR", dir.toLocal8Bit());
        return dir;
    }();
    const FuzzSupport::Split input = FuzzSupport::split(data, size);
    FuzzSupport::Bytes in(input.ops);
    QByteArray bytes = input.file;
    if (in.byte() & 1) {
        bytes.prepend(";" + QByteArray(64000, '-') + "\r\n");
    }
    const QString file = folder + QStringLiteral("/Fuzz.lng");
    if (!FuzzSupport::write(file, bytes))
        return 0;
    const QString section = in.text(12), key = in.text(24), value = in.text(40);

    // Each input on its own: no parse kept from the one before (a rewrite in
    // the same clock tick, of the same size, would look unchanged).
    IniFile::forgetAll();
    if (MLSReadIni(file, section, key) != IniFile::fromBytes(bytes)->value(section, key))
        abort();
    MLSReadIni(file, QStringLiteral("Strings"), QStringLiteral("0001"));
    MLSCurrentLanguage = QStringLiteral("Fuzz");
    MLSGetString(key);

    QObject window;
    window.setObjectName(section.isEmpty() ? QStringLiteral("frmMain") : section);
    for (int i = 0; i < 3; ++i) {
        auto* a = new QAction(&window);
        a->setObjectName(i == 0 || key.isEmpty() ? QStringLiteral("mnuFile") : key);
        if (i == 2)
            a->setProperty("Index", int(in.byte()) - 1);
    }
    MLSApplyLanguage(&window);

    if (MLSWriteIni(file, section, key, value))
        MLSReadIni(file, section, key);
    return 0;
}
