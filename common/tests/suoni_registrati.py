# SPDX-License-Identifier: GPL-3.0-or-later
"""The sounds a recording of the sound server's monitor holds, against the
wave files that were played.  The recording is parec's raw output (16-bit
mono at 8000 Hz); both are read as 20 ms frames, each loud or silent, and a
sound is a stretch of loud frames with silences of at most 300 ms inside.

  suoni_registrati.py forte REC
      prints how long the recording is loud; fails when it is loud for less
      than 300 ms (no sound of a program's was heard)
  suoni_registrati.py finiti REC
      prints how many sounds the recording holds that have ended (600 ms of
      silence recorded after them)
  suoni_registrati.py interi REC WAV...
      for every ended sound: the wave file it is (the closest loudness
      shape), how long it is loud and its longest silence, both against the
      file's own; fails when one lost more than 60 ms of its sound or has a
      silence 60 ms longer than any of its file's
"""
import array
import math
import sys
import wave

FRAME_MS = 20
JOIN_MS = 300
END_MS = 600
LOUD = 150
SLACK_MS = 60
HEARD_MS = 300


def frames(samples, rate):
    per = rate * FRAME_MS // 1000
    return [math.sqrt(sum(x * x for x in samples[i:i + per]) / per)
            for i in range(0, len(samples) - per + 1, per)]


def recording(path):
    data = open(path, 'rb').read()
    a = array.array('h')
    a.frombytes(data[:len(data) // 2 * 2])
    return frames(a, 8000)


def wav(path):
    w = wave.open(path)
    a = array.array('h')
    a.frombytes(w.readframes(w.getnframes()))
    if w.getnchannels() == 2:
        a = array.array('h', [(a[i] + a[i + 1]) // 2 for i in range(0, len(a) - 1, 2)])
    return frames(a, w.getframerate())


def sounds(rms, ended_only=True):
    """(first, last) frame of each sound; with ended_only, those followed by
    END_MS of silence."""
    out = []
    for i, r in enumerate(rms):
        if r <= LOUD:
            continue
        if out and (i - out[-1][1] - 1) * FRAME_MS <= JOIN_MS:
            out[-1][1] = i
        else:
            out.append([i, i])
    if ended_only:
        out = [s for s in out if (len(rms) - 1 - s[1]) * FRAME_MS >= END_MS]
    return out


def shape(rms, first, last):
    part = rms[first:last + 1]
    loud = sum(1 for r in part if r > LOUD) * FRAME_MS
    longest = run = 0
    for r in part:
        run = 0 if r > LOUD else run + FRAME_MS
        longest = max(longest, run)
    return loud, longest


def distance(rec, file_rms):
    # The closest alignment of the two loudness shapes (a few frames either
    # way), as the mean difference over the longer of the two.
    best = None
    for shift in range(-3, 4):
        n = max(len(rec), len(file_rms) + shift)
        d = 0.0
        for i in range(n):
            a = rec[i] if 0 <= i < len(rec) else 0.0
            j = i - shift
            b = file_rms[j] if 0 <= j < len(file_rms) else 0.0
            d += abs(a - b)
        d /= max(n, 1)
        best = d if best is None else min(best, d)
    return best


def main():
    if len(sys.argv) >= 3 and sys.argv[1] == 'forte':
        loud = sum(1 for r in recording(sys.argv[2]) if r > LOUD) * FRAME_MS
        print('%d ms loud' % loud)
        return 0 if loud >= HEARD_MS else 1
    if len(sys.argv) >= 3 and sys.argv[1] == 'finiti':
        print(len(sounds(recording(sys.argv[2]))))
        return 0
    if len(sys.argv) >= 4 and sys.argv[1] == 'interi':
        rec = recording(sys.argv[2])
        files = {}
        for p in sys.argv[3:]:
            rms = wav(p)
            s = sounds(rms, ended_only=False)
            files[p] = (rms[s[0][0]:s[-1][1] + 1], shape(rms, s[0][0], s[-1][1]))
        ok = True
        for first, last in sounds(rec):
            part = rec[first:last + 1]
            name = min(files, key=lambda p: distance(part, files[p][0]))
            loud, longest = shape(rec, first, last)
            own_loud, own_longest = files[name][1]
            whole = loud >= own_loud - SLACK_MS and longest <= own_longest + SLACK_MS
            ok = ok and whole
            print('%s at %d ms: %d ms loud (its file %d), longest silence %d ms (its file %d)%s'
                  % (name.rsplit('/', 2)[-2] + '/' + name.rsplit('/', 1)[-1], first * FRAME_MS,
                     loud, own_loud, longest, own_longest, '' if whole else '  NOT WHOLE'))
        return 0 if ok else 1
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == '__main__':
    sys.exit(main())
