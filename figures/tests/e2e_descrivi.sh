#!/bin/bash
# e2e: --sound
# SPDX-License-Identifier: GPL-3.0-or-later
# End to end: describe one figure.  The right picture of each row is clicked;
# three right answers, and the rows are gone.
source "$(dirname "$0")/e2e_forms.inc"

apri_voce "$1" 2640 1
finestra 'Descrivi lo Zembrino'
attendi $'TSetProperty\t_root.f1\t7\t1'
FORMA=$(grep -aoE $'_root.f1.(tondo|quadrato|rettangolo|triangolo)\t7\t1' "$LURENA_SCENE_LOG" | tail -1 | cut -d. -f3 | cut -f1)
case "$FORMA" in tondo) F=0 ;; quadrato) F=1 ;; rettangolo) F=2 ;; triangolo) F=3 ;; *) fail "no figure" ;; esac
COL=$(grep -aA1 $'QualeOggetto\t_root.f1.'"$FORMA" "$LURENA_SCENE_LOG" | grep -a TestoColore | tail -1 | cut -f3)
case "$COL" in 0000FF) C=0 ;; FF0000) C=1 ;; FFFF00) C=2 ;; *) fail "no colour" ;; esac
B=$(grep -aoE $'_root.f1.buchi[123]\t7\t[123]' "$LURENA_SCENE_LOG" | tail -1 | cut -f3)
[ -n "$B" ] || B=0
echo "figure: shape $F, colour $C, holes $B"
# Rows in Picture2 (3720, 240): picture i at (240 + 840 i, top), 735 wide; client 7575 x 5055.
clic() {
    punto $(( 3720 + 240 + 840 * $1 + 367 )) $(( 240 + $2 + 367 )) 7575 5055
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
