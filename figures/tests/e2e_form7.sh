#!/bin/bash
# e2e: --sound
# SPDX-License-Identifier: GPL-3.0-or-later
# Zembrini end to end, menu entry 6: the window opens on a new board, a figure
# dropped on a wrong cell is counted wrong, on its own cell right; it stays
# there and the next figure is presented.
BUILD="$1"
EXERCISE=Form7
TITLE='Tetti e piani: una casa'
ENTRY_X=4470
ENTRY_Y=2557
source "$(dirname "$0")/boards_e2e.inc.sh"
open_window
wrong_then_right
finish
echo "PASS: wrong and right drops judged, figure placed in cell $PLACED"
