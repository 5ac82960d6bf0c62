#!/bin/bash
# e2e: --sound --wm
# SPDX-License-Identifier: GPL-3.0-or-later
# A sound server that hangs for a minute leaves no stream of Zembrini's open.
# In "Descrivi lo Zembrino", with a sound server of the test's own paused
# (SIGSTOP), pictures are clicked, wrong and right, each counted at once
# (their answer sounds are asked of the server, which does not answer, each
# cutting the one before); after a minute, longer than the sound library
# waits for an answer, it goes on.  Within seconds it has no playback stream
# (its own list), the next answer is heard, and at rest again it has none.
source "$(dirname "$0")/e2e_forms.inc"
source "$(dirname "$0")/../../cmake/sound_server.inc.sh"
start_sound_server "$WORK/pa" "$WORK/pa.log" || fail "no sound server of the test's own"
PAPID=$SOUND_PID
export PULSE_SERVER="$SOUND_SERVER"
REC=
trap '[ -n "$REC" ] && kill "$REC" 2>/dev/null; kill -CONT "$PAPID" 2>/dev/null; kill "$PAPID" 2>/dev/null;
      [ -n "$PID" ] && kill "$PID" 2>/dev/null; rm -rf "$WORK"' EXIT

streams() { pactl list short sink-inputs 2>/dev/null; }
no_streams() { [ -z "$(streams)" ]; }
# Clicks picture $1 of the row at top $2.
clic() {
  punto_figura "$1" "$2"
  xdotool mousemove "$PX" "$PY" click 1
}

apri_voce "$1" 2640 1
finestra 'Descrivi lo Zembrino'
attendi $'TSetProperty\t_root.f1\t7\t1'
figura
echo "figure: shape $F, colour $C, holes $B"

# One answer heard before the pause: the program is connected, then at rest.
clic $(( (F + 1) % 4 )) 240
attendi_stato 'Errati: 1'
eventually -t 30 no_streams || fail "streams open before the pause: $(streams)"

kill -STOP "$PAPID"
PAUSED=$(date +%s)
clic $(( (C + 1) % 3 )) 1080
attendi_stato 'Errati: 2'
clic "$C" 1080
attendi_stato 'Esatti: 1'
clic $(( (B + 1) % 4 )) 1920
attendi_stato 'Errati: 3'
clic "$B" 1920
attendi_stato 'Esatti: 2'
clic $(( (F + 2) % 4 )) 240
attendi_stato 'Errati: 4'
# Longer than the sound library waits for the server (half a minute).
while [ $(($(date +%s) - PAUSED)) -lt 60 ]; do sleep 1; done
kill -CONT "$PAPID"
echo "server paused $(($(date +%s) - PAUSED)) s"
eventually -t 15 no_streams || fail "streams left open after the server went on: $(streams)"

# The next answer is heard.
recording() { pactl list short source-outputs 2>/dev/null | grep -q .; }
parec -d aula.monitor --latency-msec=20 --raw --format=s16le --rate=8000 --channels=1 >"$WORK/rec.raw" 2>/dev/null &
REC=$!
eventually -t 30 recording || fail "the recording did not start"
clic "$F" 240
attendi_stato 'Esatti: 3'
sleep 3
kill -INT "$REC"; wait "$REC" 2>/dev/null; REC=
python3 "$(dirname "$0")/../../common/tests/suoni_registrati.py" forte "$WORK/rec.raw" || fail "no sound once the server went on"

# At rest: no stream of Zembrini's.
eventually -t 30 no_streams || fail "streams left open at rest: $(streams)"
# Nothing to wait for: none may open at rest.
sleep 1
no_streams || fail "streams opened at rest: $(streams)"
echo "ok"
