#!/bin/bash
# e2e: --sound
# SPDX-License-Identifier: GPL-3.0-or-later
# End to end: sentence membership with "o".  The belongs stamp is taken and the
# first figure stamped; it is judged at once, right or wrong.
source "$(dirname "$0")/e2e_forms.inc"

apri_voce "$1" 120 3
finestra 'Frasi con .{1,2}o.{1,2}$'
attendi $'TSetProperty\tsegnale\t3\t50'
# The belongs stamp: design (8700, 4200, 1500 x 1500) in a client of 12000 x 6540 twips.
punto 9450 4950 12000 6540
xdotool mousemove "$PX" "$PY" click 1
attendi $'TGotoFrame\tsegnale\t1'
# Figure 1 stands at (100, 180) of the 800 x 600 movie at (120, 120, 8400 x 6300).
punto $(( 120 + 100 * 8400 / 800 )) $(( 120 + 180 * 6300 / 600 )) 12000 6540
xdotool mousemove "$PX" "$PY" click 1
attendi $'FSCommand\tf1\t'
attendi $'TestoDisabilita.QualeColore\t_root.f1$'
attendi_stato 'Esatti: 1|Errati: 1'
if grep -qa 'Esatti: 1' "$LURENA_STATUS_LOG"; then
    attendi $'TestoColore.QualeColore\t00cc00'
    echo "figure 1 belongs: ok"
else
    attendi $'TestoRiabilita.QualeColore\t_root.f1$'
    echo "figure 1 does not belong: ok"
fi
