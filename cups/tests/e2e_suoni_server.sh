#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# e2e: --sound
# The answer sounds of "Vero - falso" through a sound server of the test's
# own (cmake/sound_server.inc.sh), the voice off (the character is not shown;
# each new sentence is still said, as the exercises say it whatever the
# setting, but only once "next" is clicked, after the answer is recorded).
#  1. The server hangs (SIGSTOP): an answer and a level key (F2) give their
#     results row within a second, with the answer sounds on; then it goes on
#     (SIGCONT) and the next answer is heard.
#  2. The server stops for 10 s and starts again on the same socket: the next
#     answer sound is heard.
#  3. The program starts with no server, which starts after it: the next
#     answer sound is heard.
set -euo pipefail
source "$(dirname "$0")/brolle_e2e.inc.sh" "$1"
source "$(dirname "$0")/../../cmake/sound_server.inc.sh"
export LURENA_SEED=5 LURENA_RESULTS_LOG="$work/results.log"
design 12000 8400

server_start() {
  start_sound_server "$work/pa" "$work/pa.log" || fail "no sound server of the test's own"
  papid=$SOUND_PID
  export PULSE_SERVER="$SOUND_SERVER"
}
server_stop() { kill "$papid"; wait "$papid" 2>/dev/null || true; papid=; }

# Rows of the results table written so far.
rows() { [ -f "$LURENA_RESULTS_LOG" ] && grep -c . "$LURENA_RESULTS_LOG" || echo 0; }
rows_are() { [ "$(rows)" -ge "$1" ]; }

# The program for the default player (answer sounds on) with the voice off,
# "Vero - falso" open and given the keyboard.
open_exercise() {
  giocatore "$cartella/_predefinito.ini" 3=False
  : >"$LURENA_RESULTS_LOG"
  avvia
  inizia 1.5
  open_entry 0 "Vero - falso"
  focus "$(visible_window "Vero - falso")"
}
close_program() { kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; pid=; }

# The server has a recording stream (parec's) connected.
recording() { pactl list short source-outputs 2>/dev/null | grep -q .; }
# Records the monitor while "Vero" is answered (and the next sentence asked);
# succeeds when the recording holds at least 0.3 s of sound.
answer_heard() {
  parec -d aula.monitor --latency-msec=20 --raw --format=s16le --rate=8000 --channels=1 >"$work/rec.raw" 2>>"$work/log" &
  rec=$!
  eventually -t 30 recording || fail "the recording did not start"
  click_twips 10200 2450   # Vero
  sleep 3
  kill -INT "$rec"; wait "$rec" 2>/dev/null || true; rec=
  click_twips 10200 5350   # the next sentence
  python3 "$(dirname "$0")/../../common/tests/suoni_registrati.py" forte "$work/rec.raw"
}

# --- 1. a server that hangs holds up nothing ------------------------------------------
server_start
open_exercise
answer_heard || fail "no answer sound with the server running"
kill -STOP "$papid"
t0=$(date +%s%N)
xdotool mousemove "$(sx 10200)" "$(sy 2450)" click 1   # Vero: an answer sound
xdotool key F2             # level 2: the row of level 1
eventually -t 1 rows_are 1 || fail "no results row within a second of the answer and F2 with the server hung ($(rows) rows)"
echo "results row $(( ($(date +%s%N) - t0) / 1000000 )) ms after the answer, server hung"
awk -F"\t" 'NR == 1 && $2 == 1 && $3 + $4 >= 1 { ok = 1 } END { exit !ok }' "$LURENA_RESULTS_LOG" \
  || fail "the row: $(cat "$LURENA_RESULTS_LOG")"
click_twips 10200 5350     # the next sentence
click_twips 10200 3900     # Falso
xdotool key F3
eventually -t 1 rows_are 2 || fail "no results row within a second of F3 with the server hung"
kill -CONT "$papid"
# The server, going on, works off what it got while stopped (the program's
# sounds of then, dropped or played): nothing the program writes tells when.
sleep 1.5
answer_heard || fail "no answer sound once the server goes on"
close_program

# --- 2. the server away for 10 s, back on the same socket -----------------------------
open_exercise
answer_heard || fail "no answer sound before the server stops"
server_stop
click_twips 10200 2450     # silent: no server
sleep 10
server_start
answer_heard || fail "no answer sound after the server came back"
close_program

# --- 3. the server starts after the program -------------------------------------------
server_stop
open_exercise
click_twips 10200 2450     # silent: no server yet
click_twips 10200 5350
server_start
# The program looks for the server at most once a second, and it last did at
# the click above: a second must pass.  Nothing it writes tells of a look.
sleep 1.2
answer_heard || fail "no answer sound from a server started after the program"
grep -i "pa_context_connect\|PulseAudioService" "$work/log" && fail "the program complains of the server"
close_program
echo "ok"
