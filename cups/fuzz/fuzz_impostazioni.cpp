// SPDX-License-Identifier: GPL-3.0-or-later
// A player's settings file: the input's bytes are the file.  Whatever the
// reader takes keeps every number in its range, and written and read again
// gives the same settings, in a file of 50 lines of at most 1024 bytes that is
// written the same way again.
#include "FuzzSupport.h"
#include "ImpostazioniFile.h"

#include <cstdlib>

namespace {

bool inRange(const Impostazioni& i)
{
    const double colori[] = {i.ColoreSfondo, i.ColoreFont, i.ColorePulsanti, i.ColoreSelezione,
                             i.ColoreSfondoTesto};
    for (double c : colori)
        if (!coloreValido(c) || c != double(static_cast<long long>(c)))
            return false;
    return Intervalli::VelocitaVoce.contiene(i.VelocitaVoce) && Intervalli::TonoVoce.contiene(i.TonoVoce)
           && Intervalli::DimensioneFont.contiene(i.DimensioneFontFumetto)
           && Intervalli::ModalitaInput.contiene(i.ModalitaInput)
           && Intervalli::VelocitaScansione.contiene(i.VelocitaScansione)
           && Intervalli::DimensioneFont.contiene(i.DimensioneFont);
}

bool wellFormed(const QByteArray& file)
{
    const QList<QByteArray> lines = file.split('\n');
    if (lines.size() != ImpostazioniFile::NumeroRighe + 1 || !lines.last().isEmpty())
        return false;
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const QByteArray& l = lines[i];
        if (!l.endsWith('\r') || l.count('\r') != 1 || l.size() - 1 > ImpostazioniFile::LunghezzaMassimaRiga)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::init();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    Impostazioni letta;
    letta.Personaggio = QStringLiteral("intatto");
    if (!ImpostazioniFile::leggi(bytes, letta)) {
        if (letta != [] {
                Impostazioni i;
                i.Personaggio = QStringLiteral("intatto");
                return i;
            }())
            abort(); // a failed read leaves the record as it was
        return 0;
    }
    if (!inRange(letta))
        abort();
    const QByteArray scritta = ImpostazioniFile::scrivi(letta);
    if (!wellFormed(scritta))
        abort();
    Impostazioni riletta;
    if (!ImpostazioniFile::leggi(scritta, riletta) || !(riletta == letta))
        abort();
    if (ImpostazioniFile::scrivi(riletta) != scritta)
        abort();
    return 0;
}
