// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The speech tags a text may start with, and the voice prefix the windows put
// in front of everything the character says.
//
//   \Spd=n\   speed, n as the configuration window offers it (50 to 250,
//             default 130)
//   \Pit=n\   pitch, n as the configuration window offers it (50 to 400,
//             default 100)
//
// Tags are read only at the very start of a text, one after the other, and
// are never spoken.  The first thing that is not one of these two tags ends
// the tags: what follows is spoken as written.  A later tag of the same kind
// replaces an earlier one.
//
// Speed and pitch are carried onto espeak-ng by these tables, linear between
// the points and held at the end points outside them:
//
//   speed  50 ->  80 wpm   (espeak's slowest)     pitch  50 ->  10
//          90 -> 130 wpm                                 100 ->  50  (espeak's default)
//         130 -> 175 wpm   (espeak's normal)             200 ->  70
//         250 -> 350 wpm                                 400 ->  99
//
// A text without tags is spoken at speed 130 and pitch 100.
namespace SpeechTags {

constexpr int DefaultSpeed = 130;
constexpr int DefaultPitch = 100;

struct Parsed
{
    int speed = DefaultSpeed;
    int pitch = DefaultPitch;
    QString text; // what remains to be spoken
};

Parsed parse(const QString& text);

// espeak-ng's rate (words per minute) and pitch (0..100) for a tag's value.
int espeakRate(int speed);
int espeakPitch(int pitch);

// "\Spd=<speed>\\Pit=<pitch>\": two tags back to back, plain decimal numbers.
QString voicePrefix(int speed, int pitch);

} // namespace SpeechTags
