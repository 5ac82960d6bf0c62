#!/bin/bash
# e2e: --sound
# SPDX-License-Identifier: GPL-3.0-or-later
# End to end: describe one figure.  The right picture of each row is clicked;
# three right answers, and the rows are gone.
source "$(dirname "$0")/e2e_forms.inc"

apri_voce "$1" 2640 1
finestra 'Descrivi lo Zembrino'
attendi $'TSetProperty\t_root.f1\t7\t1'
figura
echo "figure: shape $F, colour $C, holes $B"
# Clicks picture $1 of the row at top $2.
clic() {
    punto_figura "$1" "$2"
    xdotool mousemove "$PX" "$PY" click 1
}
clic "$C" 1080
attendi_stato 'Esatti: 1'
clic "$B" 1920
attendi_stato 'Esatti: 2'
clic "$F" 240
attendi_stato 'Esatti: 3'
grep -qa 'Errati: [1-9]' "$LURENA_STATUS_LOG" && fail "a right picture was judged wrong"
echo "ok"
