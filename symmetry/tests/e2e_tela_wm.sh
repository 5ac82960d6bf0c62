#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# e2e: --wm
# Specchiole under a window manager (openbox), as on a classroom PC: the
# canvas comes up at the size stored in the settings (700 x 600) at every
# start, in a normal window stored with room for it and in a maximised one,
# on a quiet computer and on a busy one (where the window manager gives the
# window its stored size late).  A window stored too small for that canvas
# cuts it to the room it has.  The canvas size is read from the settings the
# program writes when it is closed.
set -u
source "$(dirname "$0")/specchiole_e2e.inc.sh" "$1"
source "$(dirname "$0")/../../common/tests/finestre_wm.inc.sh"
INI="$XDG_CONFIG_HOME/Lumirando/Lumirando.ini"
source "$(dirname "$0")/../../cmake/busy_loops.inc.sh"
trap 'busy_loops_end; [ -n "$PID" ] && kill "$PID" 2>/dev/null; rm -rf "$WORK"' EXIT

fail() { echo "FAIL: $*"; [ -f "$WORK/log" ] && cat "$WORK/log"; exit 1; }
# Stores the canvas window in state $1 (0 normal, 2 maximised), normal at
# (100, 100), $2 x $3 pixels, and a canvas of 700 x 600 with the lock off.
store() {
  printf '[Setting]\nParentState=%d\nParentLeft=1500\nParentTop=1500\nParentWidth=%d\nParentHeight=%d\nwPaint=700\nhPaint=600\nLock=0\n' \
    "$1" $(($2 * 15)) $(($3 * 15)) > "$INI"
}
# The canvas size stored at the last close, as "W x H".
stored_canvas() {
  local w h
  w=$(sed -n 's/^wPaint=//p' "$INI" | tr -d '\r.')
  h=$(sed -n 's/^hPaint=//p' "$INI" | tr -d '\r.')
  echo "$w x $h"
}
# Closes the canvas window through the window manager; the program ends and
# writes its settings.
stop() {
  wm_close "$WID"
  timeout 20 tail --pid="$PID" -f /dev/null || fail "the program did not end"
  wait "$PID" || fail "the program ended with $?"
  PID=
}
# Window $1 has the room it was stored with ($2 $3 $4, see store): the
# whole available screen when maximised, else its own size.
sized() {
  local w h
  if [ "$2" = 2 ]; then
    [ "$(outer_of "$1")" = "$AREA_X $AREA_Y $AREA_W $AREA_H" ]
  else
    read -r _ _ w h < <(inner_of "$1")
    [ "$w $h" = "$3 $4" ]
  fi
}
# Starts and closes the program $1 times with the window stored as $2 $3 $4
# (see store); the canvas must come back $5 each time.
starts() {
  local run
  for run in $(seq 1 "$1"); do
    store "$2" "$3" "$4"
    start
    if [ "$2" = 2 ]; then settles maximised "$WID" || fail "not maximised: $(describe "$WID")"; fi
    # Closed only once the window manager has given the window its room.
    settles -t 20 sized "$WID" "$2" "$3" "$4" || fail "$6, start $run: the window manager gave no room: $(describe "$WID")"
    # The program gives the canvas its stored size back a moment after the
    # window has its room, and tells nobody when: a second before the close.
    sleep 1
    [ -n "${LURENA_E2E_SHOTS:-}" ] && import -window root "$LURENA_E2E_SHOTS/tela-$2-$3x$4-$run.png"
    stop
    [ "$(stored_canvas)" = "$5" ] || fail "$6, start $run: canvas $(stored_canvas), expected $5"
  done
  echo "$6: $1 starts, canvas $5: ok"
}

starts 5 0 800 680 "700 x 600" "normal window, quiet"
starts 2 2 800 680 "700 x 600" "maximised, quiet"
# A canvas really larger than its window: cut to the room beside the rulers.
starts 1 0 500 400 "475 x 375" "window too small"

# The computer busy: four busy loops, for these starts only.
busy_loops 4 || fail "no busy loops"
starts 5 0 800 680 "700 x 600" "normal window, busy"
starts 2 2 800 680 "700 x 600" "maximised, busy"
busy_loops_end
echo ok
