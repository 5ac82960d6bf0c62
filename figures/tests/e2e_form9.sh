#!/bin/bash
# e2e: --sound
# SPDX-License-Identifier: GPL-3.0-or-later
# Zembrini end to end, menu entry 8: the window opens on a new board, a figure
# dropped on a wrong cell is counted wrong, on its own cell right; it stays
# there and the next figure is presented.
BUILD="$1"
EXERCISE=Form9
TITLE='albero a due livelli'
ENTRY_X=6990
ENTRY_Y=637
source "$(dirname "$0")/boards_e2e.inc.sh"
open_window
wrong_then_right
# A click on a road turns it green and is never counted.
read -r RX RY < <(to_screen 48 470)
xdotool mousemove "$RX" "$RY" click 1
wait_log $'^FSCommand\ts1\tstrada$' || fail "no road click reported"
# A count that does not come has no event: a moment after the click is judged.
sleep 0.5
tail -1 "$LURENA_STATUS_LOG" | grep -q $'\t.* 1\t.* 1$' || fail "road click counted"
tail -3 "$LURENA_SCENE_LOG" | grep -q $'^SetVariable\tTestoColore.QualeColore\t33ff99$' || fail "road not green"
finish
echo "PASS: wrong and right drops judged, figure placed in leaf $PLACED, road coloured"
