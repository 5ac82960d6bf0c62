// SPDX-License-Identifier: GPL-3.0-or-later
// The work register: the input's bytes are a register file, read whole and
// listed as the viewer lists it; its tail is a work appended to it, after
// which the register must hold the whole records it had and the new ones.
#include "FuzzSupport.h"
#include "RegistroLavori.h"

#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::init();
    const FuzzSupport::Split input = FuzzSupport::split(data, size);
    static const QString path = FuzzSupport::file(QStringLiteral("Numbolario.txt"));
    if (!FuzzSupport::write(path, input.file))
        return 0;
    const RegistroLavori registro(path);

    QList<RegistroLavori::Record> records;
    if (!registro.leggi(&records))
        return 0;
    const QStringList pupils = RegistroLavori::Studenti(records);
    RegistroLavori::TestoLavori(records, RegistroLavori::tutti());
    if (!pupils.isEmpty())
        RegistroLavori::TestoLavori(records, pupils.constFirst());

    FuzzSupport::Bytes in(input.ops);
    RegistroLavori::Lavoro lavoro;
    lavoro.studente = in.text(30);
    for (int n = in.byte() % 4; n > 0; --n)
        lavoro.righe << in.text(255);
    const qsizetype before = records.size();
    if (!registro.accoda(lavoro))
        abort();
    if (!registro.leggi(&records) || records.size() != before + lavoro.righe.size())
        abort();
    if (!lavoro.righe.isEmpty() && !records.constLast().fineLavoro)
        abort();
    return 0;
}
