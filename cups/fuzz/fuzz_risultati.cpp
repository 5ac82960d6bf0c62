// SPDX-License-Identifier: GPL-3.0-or-later
// A results file (.rpt): the input's bytes are the file.  What is read stays
// within the results table's rows, a complete reading has every row it
// declares, and what was read, written and read again, is the same.
#include "FileRisultati.h"
#include "FuzzSupport.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::init();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const FileRisultati::Lettura l = FileRisultati::leggi(bytes);
    if (l.righeGriglia) {
        if (*l.righeGriglia < 1 || *l.righeGriglia > FileRisultati::MassimoRighe + 1)
            abort();
        if (l.righe.size() > *l.righeGriglia - 1)
            abort();
        if (l.completa && l.righe.size() != *l.righeGriglia - 1)
            abort();
    } else if (l.completa || !l.righe.isEmpty() || l.nota) {
        abort();
    }
    if (!l.completa)
        return 0;
    const FileRisultati::Dati d{*l.utente, *l.data, l.righe, *l.nota};
    const QByteArray scritto = FileRisultati::scrivi(d);
    const FileRisultati::Lettura r = FileRisultati::leggi(scritto);
    if (!r.completa || r.utente != l.utente || r.data != l.data || r.righe != l.righe || r.nota != l.nota
        || r.righeGriglia != l.righeGriglia)
        abort();
    return 0;
}
