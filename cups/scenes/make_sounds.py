#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Builds the answer sounds of Brolle:

    cups/data/suoni/si/1.wav ...   right answer: chimes and little tunes
    cups/data/suoni/no/1.wav ...   wrong answer: soft falling tones, a "boing"

    python3 cups/scenes/make_sounds.py

Every sound is synthesised here: 16-bit PCM, mono, 22050 Hz, under a second
and a half, peak-normalised well below full scale, with a short fade at both
ends so that nothing clicks.  The program plays "n.wav" for n from 1 up to the
number of files, so the files are numbered without gaps.
"""

import math
import os
import struct
import wave

RATE = 22050
PEAK = 0.6          # of full scale: loud enough, never harsh
HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "data", "suoni")


def note(name):
    """Frequency of a note such as "C5" or "F#4" (A4 = 440 Hz)."""
    steps = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    n = steps[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        n += 1
        rest = rest[1:]
    elif rest.startswith("b"):
        n -= 1
        rest = rest[1:]
    return 440.0 * 2 ** ((n + 12 * (int(rest) - 4)) / 12)


def silence(seconds):
    return [0.0] * int(RATE * seconds)


def mix(track, sound, at):
    """Adds sound into track starting at the time at (seconds)."""
    start = int(at * RATE)
    need = start + len(sound)
    if len(track) < need:
        track.extend([0.0] * (need - len(track)))
    for i, v in enumerate(sound):
        track[start + i] += v


def bell(freq, dur=0.9, decay=4.5, partials=((1, 1.0), (2.0, 0.35), (3.0, 0.12), (4.2, 0.06))):
    """A soft bell or glockenspiel tone: a few partials dying away."""
    out = []
    n = int(dur * RATE)
    for i in range(n):
        t = i / RATE
        v = 0.0
        for k, (ratio, amp) in enumerate(partials):
            v += amp * math.exp(-t * decay * (1 + 0.6 * k)) * math.sin(2 * math.pi * freq * ratio * t)
        attack = min(1.0, t / 0.004)
        out.append(v * attack)
    return out


def marimba(freq, dur=0.35):
    return bell(freq, dur, decay=11, partials=((1, 1.0), (4.0, 0.18), (10.0, 0.03)))


def soft(freq, dur, vibrato=0.0, glide_to=None, decay=2.0):
    """A round, flute-like tone; may glide and wobble (the "oh-oh" and the boing)."""
    out = []
    n = int(dur * RATE)
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = freq if glide_to is None else freq * (glide_to / freq) ** (t / dur)
        f *= 1 + vibrato * math.sin(2 * math.pi * 7 * t)
        phase += 2 * math.pi * f / RATE
        env = min(1.0, t / 0.03) * math.exp(-t * decay)
        out.append(env * (math.sin(phase) + 0.18 * math.sin(2 * phase) + 0.05 * math.sin(3 * phase)))
    return out


def finish(track):
    """Fades both ends and normalises the peak."""
    fade_in, fade_out = int(0.006 * RATE), int(0.05 * RATE)
    track = list(track) + [0.0] * int(0.02 * RATE)
    n = len(track)
    for i in range(min(fade_in, n)):
        track[i] *= i / fade_in
    for i in range(min(fade_out, n)):
        track[n - 1 - i] *= i / fade_out
    peak = max(abs(v) for v in track) or 1.0
    return [v / peak * PEAK for v in track]


def write(path_, track):
    os.makedirs(os.path.dirname(path_), exist_ok=True)
    data = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(v * 32767)))))
                    for v in finish(track))
    with wave.open(path_, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data)


def tune(notes, voice, step):
    track = silence(0)
    for k, n in enumerate(notes):
        if n:
            mix(track, voice(note(n)), k * step)
    return track


def right_sounds():
    # 1: a rising arpeggio of bells
    yield tune(["C5", "E5", "G5", "C6"], lambda f: bell(f, 0.8), 0.09)
    # 2: ding-dong, upwards
    yield tune(["G5", "C6"], lambda f: bell(f, 1.0, decay=3.5), 0.16)
    # 3: a little marimba tune
    yield tune(["C5", "D5", "E5", "G5", None, "C6"], marimba, 0.085)
    # 4: sparkles running up, then a high chime
    t = tune(["G5", "A5", "B5", "D6", "E6", "G6"], lambda f: bell(f, 0.45, decay=8), 0.05)
    mix(t, bell(note("C7"), 0.8, decay=4), 0.32)
    mix(t, bell(note("G6"), 0.8, decay=4), 0.32)
    yield t
    # 5: a tiny fanfare ending on a chord
    t = tune(["G4", "C5", "E5"], lambda f: marimba(f), 0.11)
    for n in ("C5", "E5", "G5", "C6"):
        mix(t, bell(note(n), 0.9, decay=3.2), 0.36)
    yield t


def wrong_sounds():
    # 1: a gentle "oh-oh", two soft notes falling
    t = silence(0)
    mix(t, soft(note("E4"), 0.22, decay=3), 0)
    mix(t, soft(note("C4"), 0.38, decay=4), 0.24)
    yield t
    # 2: a boing: a round tone sliding down with a wobble
    yield soft(note("A4"), 0.55, vibrato=0.04, glide_to=note("D4"), decay=3.5)
    # 3: three soft marimba notes going down
    yield tune(["A4", "F4", "D4"], lambda f: marimba(f, 0.4), 0.14)
    # 4: a low "bwom" that fades
    yield soft(note("G3"), 0.5, vibrato=0.02, glide_to=note("E3"), decay=4)


def main():
    for folder, sounds in (("si", right_sounds()), ("no", wrong_sounds())):
        for k, track in enumerate(sounds, start=1):
            write(os.path.join(OUT, folder, "%d.wav" % k), track)
    return 0


if __name__ == "__main__":
    raise SystemExit(main())
