#!/bin/bash
# e2e: --sound
# SPDX-License-Identifier: GPL-3.0-or-later
# End to end: the shape meadows.  The first figure is dragged onto the meadow
# whose label shows its shape; it is placed there and counted right.
source "$(dirname "$0")/e2e_forms.inc"

apri_voce "$1" 120 1
finestra 'I prati delle forme'
attendi $'TSetProperty\t_root.prato4\t|TestoRiabilita.QualeColore\t_root.prato4'
FORMA=$(grep -aoE $'_root.f1.(tondo|quadrato|rettangolo|triangolo)\t7\t1' "$LURENA_SCENE_LOG" | tail -1 | cut -d. -f3 | cut -f1)
[ -n "$FORMA" ] || fail "no figure drawn"
K=$(grep -aoE "_root.c[1-4].$FORMA"$'\t7\t1' "$LURENA_SCENE_LOG" | tail -1 | cut -c8)
[ -n "$K" ] || fail "no label shows $FORMA"
echo "figure $FORMA, meadow $K"

# The movie (550 x 400) fills the client area, fitted keeping its proportions.
PH=$(( HEIGHT - MB - SB ))
S1000=$(( WIDTH * 1000 / 550 )); S2=$(( PH * 1000 / 400 )); [ $S2 -lt $S1000 ] && S1000=$S2
OX=$(( X + (WIDTH - 550 * S1000 / 1000) / 2 )); OY=$(( Y + MB + (PH - 400 * S1000 / 1000) / 2 ))
stage() { SX=$(( OX + $1 * S1000 / 1000 )); SY=$(( OY + $2 * S1000 / 1000 )); }
# A point inside each meadow (its second slot).
MX=(0 155 395 455 90); MY=(0 105 140 335 300)
stage 260 300
xdotool mousemove "$SX" "$SY" mousedown 1
stage "${MX[$K]}" "${MY[$K]}"
TX=$SX; TY=$SY
for i in 1 2 3 4 5 6 7 8; do
    stage 260 300
    xdotool mousemove $(( SX + (TX - SX) * i / 8 )) $(( SY + (TY - SY) * i / 8 ))
    sleep 0.05
done
xdotool mouseup 1
attendi $'FSCommand\tprato'"$K"
attendi $'TSetProperty\t_root.f1\t2\t25'
attendi_stato 'Esatti: 1'
attendi $'TSetProperty\t_root.f2\t0\t260'
echo "ok"
