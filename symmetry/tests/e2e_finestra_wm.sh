#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# e2e: --wm
# Specchiole under a window manager (openbox), as on a classroom PC: started
# and closed (by the window manager) ten times at a set place and size, the
# canvas window comes back where it was, as large as it was, its title bar on
# the screen; stored at the very top of the screen, its title bar is brought
# onto it; kept maximised, then given back as a normal window, it fits the
# screen.
set -u
source "$(dirname "$0")/specchiole_e2e.inc.sh" "$1"
source "$(dirname "$0")/../../common/tests/finestre_wm.inc.sh"
# The settings the runs below write for themselves.
INI="$XDG_CONFIG_HOME/Lumirando/Lumirando.ini"

fail() { echo "FAIL: $*"; [ -f "$WORK/log" ] && cat "$WORK/log"; exit 1; }
# The canvas window's and the palette's places as stored, on one line (the
# numbers are written in the user's format: Italian, with a dot between
# thousands).
stored() { grep -E '^(Parent|TBox)' "$INI" | tr -d '.' | sort | paste -sd' '; }
# Stores the canvas window normal at $1, $2 (pixels), $3 x $4.
store() {
  printf '[Setting]\nParentState=0\nParentLeft=%d\nParentTop=%d\nParentWidth=%d\nParentHeight=%d\n' \
    $(($1 * 15)) $(($2 * 15)) $(($3 * 15)) $(($4 * 15)) > "$INI"
}
# Window $1's own rectangle is "$2" ("X Y WIDTH HEIGHT").
placed_at() { [ "$(inner_of "$1")" = "$2" ]; }
# Closes the canvas window through the window manager; the program ends.
stop() {
  wm_close "$WID"
  local rc
  timeout 20 tail --pid="$PID" -f /dev/null || fail "the program did not end"
  wait "$PID"
  rc=$?
  PID=
  [ "$rc" = 0 ] || fail "the program ended with $rc"
}

# --- ten starts at 800 x 600 at (100, 100): nothing creeps, nothing grows.
store 100 100 800 600
first=
for run in $(seq 1 10); do
  start
  settles -t 20 placed_at "$WID" "100 100 800 600" || fail "start $run: $(describe "$WID")"
  on_screen "$WID" || fail "start $run: off the screen: $(describe "$WID")"
  stop
  # The palette's place is written at the first close.
  [ -n "$first" ] || first=$(stored)
  [ "$(stored)" = "$first" ] || fail "start $run: stored [$(stored)], first [$first]"
done
echo "$first" | grep -q 'ParentHeight=9000 ParentLeft=1500 ParentState=0 ParentTop=1500 ParentWidth=12000' \
  || fail "stored [$first]"
echo "ten starts: ok ($first)"

# --- stored at the screen's top-left corner: the title bar comes onto the
# screen, and stays there start after start.
store 0 0 800 600
start
settles on_screen "$WID" || fail "title bar off the screen: $(describe "$WID")"
at_corner() { read -r x y _ _ < <(outer_of "$WID"); [ "$x $y" = "$AREA_X $AREA_Y" ]; }
settles -t 20 at_corner || fail "frame at $x $y, expected $AREA_X $AREA_Y"
placed=$(inner_of "$WID")
stop
for run in 1 2; do
  start
  settles -t 20 placed_at "$WID" "$placed" || fail "top corner, start $run: $(describe "$WID"), first $placed"
  stop
done
echo "title bar on the screen: ok ($placed)"

# --- maximised, then given back as a normal window by the window manager.
printf '[Setting]\nParentState=2\n' > "$INI"
start
settles maximised "$WID" || fail "not maximised: $(describe "$WID")"
full=$(inner_of "$WID")
restore "$WID"
settles not maximised "$WID" || fail "still maximised: $(describe "$WID")"
# Given back, it leaves the whole available screen for its own size: only
# then is its place the one to check.
settles -t 20 not placed_at "$WID" "$full" || fail "restored as large as maximised: $(describe "$WID")"
settles on_screen "$WID" || fail "restored off the screen: $(describe "$WID")"
stop
echo "restored on the screen: ok"
echo ok
