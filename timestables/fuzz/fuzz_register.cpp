// SPDX-License-Identifier: GPL-3.0-or-later
// The work register: the input's bytes are a register file, read and listed
// as the viewer lists it; its tail is a work appended to it, after which the
// register must hold the whole records it had and the new ones.
#include "FuzzSupport.h"
#include "RegistroLavori.h"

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
    QStringList pupils;
    QString text;
    if (!registro.studenti(&pupils) || pupils != RegistroLavori::Studenti(records))
        abort();
    if (!registro.testoLavori(RegistroLavori::tutti(), &text) ||
        text != RegistroLavori::TestoLavori(records, RegistroLavori::tutti()))
        abort();
    if (!pupils.isEmpty() && (!registro.testoLavori(pupils.constFirst(), &text) ||
                              text != RegistroLavori::TestoLavori(records, pupils.constFirst())))
        abort();

    FuzzSupport::Bytes in(input.ops);
    RegistroLavori::Lavoro lavoro;
    lavoro.studente = in.text(30);
    for (int n = in.byte() % 4; n > 0; --n)
        lavoro.righe << in.text(255);
    const qsizetype before = records.size();
    const bool added = registro.accoda(lavoro);
    // Only a full register refuses a work.
    if (!added && before + lavoro.righe.size() <= RegistroLavori::MassimoRecord)
        abort();
    if (!registro.leggi(&records) || records.size() != before + (added ? lavoro.righe.size() : 0))
        abort();
    if (added && !lavoro.righe.isEmpty() && !records.constLast().fineLavoro)
        abort();
    return 0;
}
