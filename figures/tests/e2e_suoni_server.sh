#!/bin/bash
# e2e: --sound
# SPDX-License-Identifier: GPL-3.0-or-later
# Zembrini's answer sounds with a sound server that hangs: in "Tetti e piani:
# una casa", with the server of the test's own paused (SIGSTOP), a figure
# dropped on a wrong cell and then on its own are each counted within a
# second (their answer sounds go to the server, which does not answer); once
# the server goes on, the next drop is heard on the null sink's monitor.
BUILD="$1"
EXERCISE=Form7
TITLE='Tetti e piani: una casa'
ENTRY_X=4470
ENTRY_Y=2557
source "$(dirname "$0")/boards_e2e.inc.sh"
source "$(dirname "$0")/../../cmake/sound_server.inc.sh"
start_sound_server "$WORK/pa" "$WORK/pa.log" || fail "no sound server of the test's own"
PAPID=$SOUND_PID
export PULSE_SERVER="$SOUND_SERVER"
trap 'kill -CONT "$PAPID" 2>/dev/null; kill "$PAPID" 2>/dev/null' EXIT
open_window

# A shown cell other than the figure's own ($1).
other_cell() {
  local w=$(($1 % 12 + 1))
  while grep -q $'^TSetProperty\t_root\\.f'"$w"$'\t7\t0$' "$LURENA_SCENE_LOG" || [ "$w" = "$1" ]; do
    w=$((w % 12 + 1))
  done
  echo "$w"
}
# The status bar's last line matches $1 within a second.
status_within_1s() { eventually -t 1 status_is "$1"; }

cell=$(answer_cell) || fail "cannot read the board"
wrong=$(other_cell "$cell")
# The server hangs: each drop gives its answer sound, and each is counted at
# once; the second can only be dropped if the window answers after the first.
kill -STOP "$PAPID"
enabled=$(count_wrong_done "$wrong")
drag_to_cell "$wrong"
status_within_1s $'^'"$EXERCISE"$'\t.* 0\t.* 1$' || fail "the wrong drop was not counted within a second, server hung"
wrong_done "$wrong" "$enabled" || fail "cell $wrong not given back after the wrong drop, server hung"
# The figure is shown again (a new one) only after the right drop.
presented=$(scene_count $'^TSetProperty\t_root\\.f0\t7\t1$')
echo "figure shown $presented times before the right drop"
drag_to_cell "$cell"
t0=$(date +%s%N)
status_within_1s $'^'"$EXERCISE"$'\t.* 1\t.* 1$' || fail "the right drop was not counted within a second, server hung"
echo "right drop counted $(( ($(date +%s%N) - t0) / 1000000 )) ms after the drop, server hung"
kill -CONT "$PAPID"
# The next figure presented: the window judges drops again.
eventually -t 30 scene_more $'^TSetProperty\t_root\\.f0\t7\t1$' "$presented" || fail "no second figure"
# The server goes on: the next drop is heard, once the recording runs.
parec -d aula.monitor --latency-msec=20 --raw --format=s16le --rate=8000 --channels=1 >"$WORK/rec.raw" 2>/dev/null &
REC=$!
recording() { pactl list short source-outputs 2>/dev/null | grep -q .; }
eventually -t 30 recording || fail "the recording of the sink did not start"
next=$(answer_cell) || fail "cannot read the board"
third=$(other_cell "$cell")
while [ "$third" = "$next" ] || [ "$third" = "$cell" ]; do third=$(other_cell "$third"); done
drag_to_cell "$third"
wait_status $'^'"$EXERCISE"$'\t.* 1\t.* 2$' || fail "the third drop was not counted"
# The recording runs three seconds from the count, long enough for the answer sound.
sleep 3
kill -INT "$REC"; wait "$REC" 2>/dev/null
python3 "$(dirname "$0")/../../common/tests/suoni_registrati.py" forte "$WORK/rec.raw" || fail "the third drop's sound was not heard"
grep -i "pa_context_connect\|PulseAudioService" "$WORK/out.txt" && fail "the program complains of the sound server"
finish
echo "PASS: the window answered with the server hung, and the sound came back"
