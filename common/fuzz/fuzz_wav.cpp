// SPDX-License-Identifier: GPL-3.0-or-later
// The wave-file reader: any bytes give a sound or none, never a crash, and a
// sound is one the output can play (a known rate and channel count, whole
// frames, no more samples than the file could hold).
#include "WavSound.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const WavSound s = WavSound::fromBytes(bytes);
    if (!s.isValid()) {
        if (!s.pcm().isEmpty() || s.durationMs() != 0)
            abort();
        return 0;
    }
    if (s.sampleRate() < 1000 || s.sampleRate() > 384000 || (s.channels() != 1 && s.channels() != 2))
        abort();
    if (s.pcm().size() % (2 * s.channels()) != 0 || s.frames() <= 0)
        abort();
    // At most two bytes out for each byte in (8-bit samples).
    if (s.pcm().size() > 2 * bytes.size())
        abort();
    return 0;
}
