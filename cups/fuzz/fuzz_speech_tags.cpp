// SPDX-License-Identifier: GPL-3.0-or-later
// The speech tags at the start of a text: the input's bytes are the text (two
// bytes a character).  What remains to be said is the end of the text, speed
// and pitch become espeak's rate and pitch within espeak's bounds, and a text
// behind the voice prefix of the windows is said with the prefix's speed and
// pitch unless its own tags say otherwise.
#include "FuzzSupport.h"
#include "SpeechTags.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::init();
    const QString text(reinterpret_cast<const QChar*>(data), qsizetype(size / 2));
    const SpeechTags::Parsed p = SpeechTags::parse(text);
    if (!text.endsWith(p.text))
        abort();
    const int rate = SpeechTags::espeakRate(p.speed);
    const int pitch = SpeechTags::espeakPitch(p.pitch);
    if (rate < 80 || rate > 350 || pitch < 10 || pitch > 99)
        abort();

    // Behind the windows' prefix (speed and pitch as the configuration
    // window offers them, taken from the input's first character).
    const int speed = 50 + (text.isEmpty() ? 0 : text[0].unicode() % 201);
    const int tone = 50 + (text.isEmpty() ? 0 : text[0].unicode() % 351);
    const SpeechTags::Parsed q = SpeechTags::parse(SpeechTags::voicePrefix(speed, tone) + text);
    if (q.text != p.text)
        abort();
    const SpeechTags::Parsed plain = SpeechTags::parse(QStringLiteral("\\Spd=1\\\\Pit=1\\") + text);
    // The prefix's value stays unless the text brings a tag of its own.
    const bool ownSpeed = plain.speed != 1 || p.speed == 1;
    const bool ownPitch = plain.pitch != 1 || p.pitch == 1;
    if (q.speed != (ownSpeed ? p.speed : speed) || q.pitch != (ownPitch ? p.pitch : tone))
        abort();
    return 0;
}
