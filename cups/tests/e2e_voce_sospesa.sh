#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# e2e: --wm
# A sound server that hangs before Brolle's first sentence holds up nothing.
# The default player with the answer sounds off (what is heard is the voice),
# "Vero - falso", a sound server of the test's own, paused (SIGSTOP) for half
# a minute, the time the sound library waits for an answer:
#  1. before the program starts;
#  2. only once the menu is shown.
# While it hangs, every three seconds, "Vero" is clicked, a level key pressed
# and "next" clicked (a new sentence after a right answer; fewer than ten
# right answers, so no reward movie): each answer's results row comes within
# a second of its key.  When the server
# goes on, the next sentence asked is heard within a second: the server's
# monitor records it.
set -euo pipefail
source "$(dirname "$0")/brolle_e2e.inc.sh" "$1"
source "$(dirname "$0")/../../cmake/sound_server.inc.sh"
export LURENA_SEED=5 LURENA_SPEECH_LOG="$work/speech.log" LURENA_RESULTS_LOG="$work/results.log"
design 12000 8400
PAUSA=30

start_sound_server "$work/pa" "$work/pa.log" || fail "no sound server of the test's own"
papid=$SOUND_PID
export PULSE_SERVER="$SOUND_SERVER"

now_ms() { echo $(($(date +%s%N) / 1000000)); }
rows() { local n; n=$(grep -c . "$LURENA_RESULTS_LOG" 2>/dev/null) || true; echo "${n:-0}"; }
rows_are() { [ "$(rows)" -ge "$1" ]; }
said() { local n; n=$(grep -c . "$LURENA_SPEECH_LOG" 2>/dev/null) || true; echo "${n:-0}"; }
said_more() { [ "$(said)" -gt "$1" ]; }
recording() { pactl list short source-outputs 2>/dev/null | grep -q .; }

# Until the pause that began at $1 (ms) has lasted PAUSA seconds: an answer
# and a level key to the exercise window $2, their row within a second, and a
# new sentence.
answers_while_paused() {
  local from=$1 win=$2 n key=F2 t0
  while [ $(($(now_ms) - from)) -lt $((PAUSA * 1000 - 2500)) ]; do
    # The keys go to the window that holds the keyboard: the exercise's.
    has_keyboard "$win" || {
      echo "the keyboard was with $(xdotool getwindowfocus getwindowname 2>&1 || true)"
      focus "$win"
    }
    n=$(rows)
    t0=$(now_ms)
    click_twips 10200 2450   # Vero
    xdotool key "$key"       # another level: the row of this one
    if ! eventually -t 1 rows_are $((n + 1)); then
      eventually -t 10 rows_are $((n + 1)) || true
      fail "no results row within a second of its key, the server hung: $(($(now_ms) - t0)) ms, $(rows) rows, $n before, the keyboard with $(xdotool getwindowfocus getwindowname 2>&1 || true)"
    fi
    echo "row $((n + 1)) $(($(now_ms) - t0)) ms after its answer, the server hung $(((t0 - from) / 1000)) s"
    [ "$key" = F2 ] && key=F3 || key=F2
    click_twips 10200 5350   # next: a new sentence
    sleep 2
  done
  while [ $(($(now_ms) - from)) -lt $((PAUSA * 1000)) ]; do sleep 0.2; done
}

# The recording $1 (parec's raw 16-bit mono at 8000 Hz) read in 20 ms
# frames: where the first loud one from $2 ms on begins (ms), -1 when none.
sound_from() {
  python3 -c '
import array, math, sys
a = array.array("h"); d = open(sys.argv[1], "rb").read(); a.frombytes(d[:len(d) // 2 * 2])
for i in range(max(0, int(sys.argv[2])) * 8, len(a) - 159, 160):
    if math.sqrt(sum(x * x for x in a[i:i + 160]) / 160) > 150:
        print(i // 8); break
else:
    print(-1)' "$1" "$2"
}
# The last $1 ms of the recording $2 are silent.
quiet_for() {
  local size
  size=$(stat -c %s "$2")
  [ "$size" -ge $(($1 * 16)) ] && [ "$(sound_from "$2" $((size / 16 - $1)))" -lt 0 ]
}

# The server goes on: it answers at once (a recording of its monitor is
# listed) and, once what it got while it hung is played out (600 ms of
# silence recorded), a new sentence asked is begun within a second (the
# character begins a text as the server plays it) and the recording holds it.
next_sentence_heard() {
  local resumed asked quiet n
  kill -CONT "$papid"
  resumed=$(now_ms)
  parec -d aula.monitor --latency-msec=20 --raw --format=s16le --rate=8000 --channels=1 >"$work/rec.raw" 2>>"$work/log" &
  rec=$!
  while ! recording; do [ $(($(now_ms) - resumed)) -lt 5000 ] || fail "the server did not answer once it went on"; done
  echo "the server answering $(($(now_ms) - resumed)) ms after it went on"
  eventually -t 20 quiet_for 600 "$work/rec.raw" || fail "the server never fell quiet once it went on"
  quiet=$(($(stat -c %s "$work/rec.raw") / 16))
  n=$(said)
  click_twips 10200 2450   # Vero
  click_twips 10200 3900   # Falso
  asked=$(now_ms)
  click_twips 10200 5350   # next: a new sentence
  eventually -t 1 said_more "$n" || fail "no sentence begun within a second of being asked once the server went on"
  echo "a sentence asked once the server went on begun $(($(now_ms) - asked)) ms later"
  sleep 2.5
  kill -INT "$rec"; wait "$rec" 2>/dev/null || true; rec=
  [ "$(sound_from "$work/rec.raw" "$quiet")" -ge 0 ] || fail "the sentence begun once the server went on was not heard"
}

# --- 1. the server hangs before the program starts ------------------------------------
kill -STOP "$papid"
paused=$(now_ms)
giocatore "$cartella/_predefinito.ini" 8=False
: >"$LURENA_RESULTS_LOG"
avvia
inizia
open_entry 0 "Vero - falso"
esercizio=$(visible_window "Vero - falso")
focus "$esercizio"
answers_while_paused "$paused" "$esercizio"
next_sentence_heard
kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; pid=

# --- 2. the server hangs once the menu is shown ---------------------------------------
: >"$LURENA_RESULTS_LOG"; : >"$LURENA_SPEECH_LOG"
avvia
inizia
kill -STOP "$papid"
paused=$(now_ms)
open_entry 0 "Vero - falso"
esercizio=$(visible_window "Vero - falso")
focus "$esercizio"
answers_while_paused "$paused" "$esercizio"
next_sentence_heard
echo "ok"
