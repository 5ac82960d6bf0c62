#!/bin/bash
# e2e: --sound --wm
# SPDX-License-Identifier: GPL-3.0-or-later
# Zembrini's answer sounds on a busy computer.  In "Descrivi lo Zembrino",
# beside four busy loops per core, a wrong picture and then the right one of
# each row are clicked, figure after figure, each click once the sound before
# has been heard to its end.  The null sink's monitor, recorded, holds every
# answer sound whole: as loud for as long as its wave file, and with no
# silence that its file does not have.
source "$(dirname "$0")/e2e_forms.inc"
source "$(dirname "$0")/../../cmake/busy_loops.inc.sh"
ANALISI="$(dirname "$0")/../../common/tests/suoni_registrati.py"
REC=
trap 'busy_loops_end; [ -n "$REC" ] && kill "$REC" 2>/dev/null;
      [ -n "$PID" ] && kill "$PID" 2>/dev/null; rm -rf "$WORK"' EXIT

apri_voce "$1" 2640 1
finestra 'Descrivi lo Zembrino'
attendi $'TSetProperty\t_root.f1\t7\t1'

busy_loops $((4 * $(nproc))) || fail "no busy loops"
echo "${#BUSY_LOOPS[@]} busy loops"

recording() { pactl list short source-outputs 2>/dev/null | grep -q .; }
parec -d aula.monitor --latency-msec=20 --raw --format=s16le --rate=8000 --channels=1 >"$WORK/rec.raw" 2>/dev/null &
REC=$!
eventually -t 60 recording || fail "the recording did not start"
N=0
# Clicks picture $1 of the row at top $2 and waits until its sound has been
# heard to its end.
ended() { [ "$(python3 "$ANALISI" finiti "$WORK/rec.raw")" -ge "$1" ]; }
clic() {
  punto_figura "$1" "$2"
  xdotool mousemove "$PX" "$PY" click 1
  N=$((N + 1))
  eventually -t 60 ended "$N" || fail "click $N: its sound was not heard to its end"
}
for giro in 1 2 3 4 5 6; do
  figura
  echo "figure $giro: shape $F, colour $C, holes $B"
  clic $(( (C + 1) % 3 )) 1080
  clic "$C" 1080
  clic $(( (B + 1) % 4 )) 1920
  clic "$B" 1920
  clic $(( (F + 1) % 4 )) 240
  clic "$F" 240
  attendi_stato "Esatti: $((3 * giro))"
  if [ "$giro" -lt 6 ]; then
    shown=$(scene_count $'^TSetProperty\t_root\\.f1\t7\t1$')
    punto $(( 4680 + 900 )) $(( 3840 + 367 )) 7575 5055   # avanti
    xdotool mousemove "$PX" "$PY" click 1
    eventually -t 60 scene_more $'^TSetProperty\t_root\\.f1\t7\t1$' "$shown" || fail "no new figure after \"avanti\""
  fi
done
busy_loops_end
kill -INT "$REC"; wait "$REC" 2>/dev/null; REC=

python3 "$ANALISI" interi "$WORK/rec.raw" "$BUILD/Zembrini/suoni/no.wav" "$BUILD/Zembrini/suoni/appartiene.wav" \
  > "$WORK/interi.txt"
ok=$?
cat "$WORK/interi.txt"
[ "$ok" -eq 0 ] || fail "answer sounds not heard whole beside the busy loops: $(grep -c 'NOT WHOLE' "$WORK/interi.txt") of $N"
[ "$(grep -c . "$WORK/interi.txt")" -eq "$N" ] || fail "$(grep -c . "$WORK/interi.txt") sounds recorded for $N clicks"
echo "ok"
