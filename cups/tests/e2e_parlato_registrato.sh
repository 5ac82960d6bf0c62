#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# e2e: --sound
# Brolle's voice through a real sound server, recorded: texts are said through
# the program's speaker and sound output (brolle_parla, driven on its standard
# input as the windows drive the character: each text stops the one before),
# while parec records the null sink's monitor.  Each text makes sound for about
# as long as it lasts; a text cut by the next stops early.  Then a server of
# the test's own is stopped in the middle of a text and started again: the
# speaker goes on, silent, and speaks aloud again once the server is back.
# (Qt 6.4's sound system looks for a lost server once, 3 s after losing it:
# a server that stays away longer leaves the program silent until it starts
# again.)
set -euo pipefail
source "$(dirname "$0")/brolle_e2e.inc.sh" "$1"
source "$(dirname "$0")/../../cmake/sound_server.inc.sh"
parla_exe="$build/cups/brolle_parla"
[ -x "$parla_exe" ] || fail "no $parla_exe"
rec=
papid=
cleanup() {
  [ -n "$rec" ] && kill "$rec" 2>/dev/null
  [ -n "$papid" ] && kill "$papid" 2>/dev/null
  [ -n "${PARLA_PID:-}" ] && kill "$PARLA_PID" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# --- the driver ------------------------------------------------------------------
parla_start() {
  coproc PARLA { exec "$parla_exe" 2>>"$work/log"; }
}
say() { echo "$*" >&"${PARLA[1]}"; }
# Reads the driver's lines until one starts with $1 (within $2 seconds, 20);
# the line is in $line, its time (ms) in $ms.
wait_for() {
  local limit=${2:-20} words
  while IFS= read -r -t "$limit" line <&"${PARLA[0]}"; do
    echo "  parla: $line" >>"$work/parla.log"
    read -r -a words <<<"$line"
    if [ "${words[0]}" = "$1" ]; then ms=${words[1]:-0}; return 0; fi
  done
  fail "the driver never said '$1' (last: ${line:-nothing})"
}
# Says text $1 to its end; its length (ms) goes to $len.
say_whole() {
  say "say $1"
  wait_for started; local t0=$ms
  wait_for finished; len=$((ms - t0))
}

# --- the recording ------------------------------------------------------------------
record() { parec -d aula.monitor --latency-msec=20 --raw --format=s16le --rate=8000 --channels=1 >"$1" 2>>"$work/log" & rec=$!; sleep 0.5; }
stop_recording() { sleep 3; kill -INT "$rec"; wait "$rec" 2>/dev/null || true; rec=; }
# The stretches of sound in a recording, one line each: start and length in
# ms (20 ms frames louder than silence; pauses under 400 ms inside one).
segments() {
  python3 - "$1" <<'PY'
import array, sys
data = open(sys.argv[1], 'rb').read()
a = array.array('h'); a.frombytes(data[:len(data) // 2 * 2])
frame = 160
loud = []
for i in range(0, len(a) - frame + 1, frame):
    s = sum(x * x for x in a[i:i + frame]) / frame
    loud.append(s ** 0.5 > 150)
segs = []
for i, on in enumerate(loud):
    if not on:
        continue
    if segs and i - segs[-1][1] <= 20:
        segs[-1][1] = i + 1
    else:
        segs.append([i, i + 1])
for b, e in segs:
    if e - b >= 3:
        print(b * 20, (e - b) * 20)
PY
}

# --- 1. texts said whole, and one cut by the next ------------------------------------
parla_start
record "$work/uno.raw"
say_whole "La brolla rossa ha il manico e un cucchiaino."; lenA=$len
sleep 3
say_whole "Sì."; lenB=$len
sleep 3
say "say Nella brolla blu non c'è latte, ma vicino alla brolla c'è un biscotto e sulla brolla sono disegnate stelline."
wait_for started; t0=$ms
sleep 0.7
say_whole "Vero."; lenD=$len
wait_for idle
say "open"; wait_for open; [ "$line" = "open 1" ] || fail "the output is not open after speaking: $line"
sleep 3
say_whole "Il disegno è diverso."; lenE=$len
stop_recording
mapfile -t segs < <(segments "$work/uno.raw")
echo "texts: A $lenA ms, B $lenB ms, D $lenD ms, E $lenE ms; sound: ${segs[*]/%/;}"
[ "${#segs[@]}" -eq 4 ] || fail "${#segs[@]} stretches of sound for four texts: ${segs[*]}"
sound() { echo "${segs[$1]}" | cut -d' ' -f2; }
# Each whole text: sound for at least half its length, and not much longer.
for pair in "0 $lenA" "1 $lenB" "3 $lenE"; do
  read -r i l <<<"$pair"
  s=$(sound "$i")
  [ "$s" -ge $((l / 2)) ] && [ "$s" -le $((l + 400)) ] || fail "text $i: $s ms of sound for $l ms of speech"
done
# The cut text: 0.7 s of it, at most a fifth of a second more, then "Vero."
s=$(sound 2)
[ "$s" -le $((700 + 250 + lenD + 400)) ] || fail "the cut text went on: $s ms of sound (cut after 700 ms, then $lenD ms)"
[ "$s" -ge $((lenD / 2 + 300)) ] || fail "the cut text and the next made only $s ms of sound"
say quit
wait "$PARLA_PID" 2>/dev/null || true

# --- 2. the sound server stops in the middle of a text, and comes back ------------------
start_sound_server "$work/pa" "$work/pa.log" || fail "no sound server of the test's own"
papid=$SOUND_PID
export PULSE_SERVER="$SOUND_SERVER"
parla_start
record "$work/due.raw"
say "say La brolla verde ha il piattino e il cucchiaino."
wait_for started
sleep 0.8
kill "$papid"; wait "$papid" 2>/dev/null || true; papid=
rec=
# The text goes on to its end, silent ...
wait_for finished
kill -0 "$PARLA_PID" || fail "the speaker ended when the server stopped"
# ... and the server is back a moment later, as one that is started again is
# (Qt's sound system looks for it 3 s after losing it, once).
start_sound_server "$work/pa" "$work/pa.log" || fail "the sound server did not come back"
papid=$SOUND_PID
record "$work/tre.raw"
# Qt finds the server again within a few seconds; each text tries the output.
for n in $(seq 1 15); do
  say_whole "Di nuovo."
  say "open"; wait_for open
  [ "$line" = "open 1" ] && break
  sleep 1
done
[ "$line" = "open 1" ] || fail "the output never opened again"
sleep 0.5
say_whole "Il suono è tornato e si sente bene."; lenF=$len
stop_recording
mapfile -t segs < <(segments "$work/tre.raw")
[ "${#segs[@]}" -ge 1 ] || fail "no sound once the server was back"
s=$(echo "${segs[-1]}" | cut -d' ' -f2)
[ "$s" -ge $((lenF / 2)) ] || fail "the last text made $s ms of sound for $lenF ms"
say quit
wait "$PARLA_PID" || fail "the driver ended with status $?"
echo "ok"
