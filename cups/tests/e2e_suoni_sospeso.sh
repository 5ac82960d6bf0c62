#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# e2e: --sound --wm
# A sound server that hangs for a minute leaves no stream of Brolle's open.
# The default player (voice and answer sounds on), "Vero - falso", a sound
# server of the test's own: it is paused (SIGSTOP) and "Vero", "Falso" and
# "next" are clicked three times (answer sounds and sentences asked for while
# it hangs, longer than the sound library waits for an answer); after a
# minute it goes on.  Within seconds it has no playback stream (its own
# list), the next answer is heard, and at rest again it has none.
set -euo pipefail
source "$(dirname "$0")/brolle_e2e.inc.sh" "$1"
source "$(dirname "$0")/../../cmake/sound_server.inc.sh"
export LURENA_SEED=5 LURENA_SPEECH_LOG="$work/speech.log"
design 12000 8400

start_sound_server "$work/pa" "$work/pa.log" || fail "no sound server of the test's own"
papid=$SOUND_PID
export PULSE_SERVER="$SOUND_SERVER"

streams() { pactl list short sink-inputs 2>/dev/null; }
no_streams() { [ -z "$(streams)" ]; }
said() { [ -f "$LURENA_SPEECH_LOG" ] && grep -c . "$LURENA_SPEECH_LOG" || echo 0; }
said_more() { [ "$(said)" -gt "$1" ]; }
# The server's processor time so far (ms).
server_cpu() { awk '{ print int(($14 + $15) * 1000 / '"$(getconf CLK_TCK)"') }' "/proc/$papid/stat"; }

giocatore "$cartella/_predefinito.ini"
avvia
inizia
open_entry 0 "Vero - falso"
focus "$(visible_window "Vero - falso")"
# The first sentence said and heard: the program is connected, at rest.
eventually -t 30 said_more 0 || fail "the first sentence was not said"
eventually -t 30 no_streams || fail "streams open before the pause: $(streams)"

kill -STOP "$papid"
paused=$(date +%s)
for _ in 1 2 3; do
  click_twips 10200 2450   # Vero
  click_twips 10200 3900   # Falso
  click_twips 10200 5350   # next
  a_moment
done
# Longer than the sound library waits for the server (half a minute).
while [ $(($(date +%s) - paused)) -lt 60 ]; do sleep 1; done
kill -CONT "$papid"
echo "server paused $(($(date +%s) - paused)) s"
eventually -t 15 no_streams || fail "streams left open after the server went on: $(streams)"

# The next answer is heard (one of the two, whichever is right, after a new
# sentence).
recording() { pactl list short source-outputs 2>/dev/null | grep -q .; }
parec -d aula.monitor --latency-msec=20 --raw --format=s16le --rate=8000 --channels=1 >"$work/rec.raw" 2>>"$work/log" &
rec=$!
eventually -t 30 recording || fail "the recording did not start"
n=$(said)
click_twips 10200 5350     # next
eventually -t 30 said_more "$n" || true   # after a wrong answer "next" does nothing
click_twips 10200 2450     # Vero
click_twips 10200 3900     # Falso
sleep 4
kill -INT "$rec"; wait "$rec" 2>/dev/null || true; rec=
python3 "$(dirname "$0")/../../common/tests/suoni_registrati.py" forte "$work/rec.raw" || fail "no sound once the server went on"

# At rest: no stream of Brolle's, and the server idle.
eventually -t 30 no_streams || fail "streams left open at rest: $(streams)"
a_moment
no_streams || fail "streams opened at rest: $(streams)"
before=$(server_cpu)
sleep 10
no_streams || fail "streams opened at rest: $(streams)"
echo "the server at rest: $(($(server_cpu) - before)) ms of processor time in 10 s"
echo "ok"
