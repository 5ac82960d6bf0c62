// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows-1252 codec: every byte string decodes and encodes back to
// itself; any text encodes to one byte per character, and what can be
// encoded decodes back to the same text.
#include "Cp1252.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = Cp1252::decode(bytes);
    if (text.size() != bytes.size() || !Cp1252::canEncode(text) || Cp1252::encode(text) != bytes)
        abort();

    const QString any(reinterpret_cast<const QChar*>(data), qsizetype(size / 2));
    const QByteArray encoded = Cp1252::encode(any);
    if (encoded.size() != any.size())
        abort();
    if (Cp1252::canEncode(any) && Cp1252::decode(encoded) != any)
        abort();
    return 0;
}
