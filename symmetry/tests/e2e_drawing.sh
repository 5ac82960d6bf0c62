#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End to end: the real Specchiole under Xvfb.  A stroke with the vertical
# mirror, then (with the tool palette) a click with the mandala; the canvas
# pixels are read from the picture the program writes after every stroke
# (LURENA_CANVAS_DUMP).
set -u
source "$(dirname "$0")/specchiole_e2e.inc.sh" "$1"

fail() { echo "FAIL: $*"; exit 1; }
# The dump is a binary PPM: "P6", width, height, 255, then RGB bytes.
header() { head -c 20 "$DUMP" | tr '\n' ' ' | awk '{print $2, $3, length($1 " " $2 " " $3 " " $4) + 1}'; }
pixel() { # prints "r,g,b" of pixel ($1, $2)
    read -r w h off < <(header)
    od -An -tu1 -j $((off + ($2 * w + $1) * 3)) -N3 "$DUMP" | awk '{print $1 "," $2 "," $3}'
}
start_program
mirror_stroke
read -r W H _ < <(header)
[ "$W" = 400 ] && [ "$H" = 300 ] || fail "canvas $W x $H, expected 400 x 300"
RED="255,0,0"
[ "$(pixel 100 100)" = "$RED" ] || fail "stroke missing: $(pixel 100 100)"
[ "$(pixel 300 100)" = "$RED" ] || fail "mirror image missing: $(pixel 300 100)"
[ "$(pixel 100 200)" != "$RED" ] || fail "unexpected image below"
echo "mirror stroke: ok"

# The mandala needs the tool palette: its mandala button.
PAL=$(xdotool search --onlyvisible --name '^Strumenti' 2>/dev/null | head -1)
if [ -z "$PAL" ]; then
    echo "no tool palette: mandala part skipped"
    exit 0
fi
eval "$(xdotool getwindowgeometry --shell "$PAL")"
# optTool(6) lies at (75 + 1035, 390 + 1530) twips in the palette, 400 twips wide.
# The program takes that click before the canvas's click below: they come in
# order from the X server.
xdotool mousemove $((X + (75 + 1035 + 200) / 15)) $((Y + (390 + 1530 + 200) / 15)) click 1
BEFORE=$(dump_stamp)
# A click at (300, 150): 45 sectors about the centre (200, 150), radius 100.
xdotool mousemove $((CX + 300)) $((CY + 150)) click 1
waitdump "$BEFORE"
n=0
# Dots at 0, 8, 16, 88, 176, 264 and 352 degrees.
for p in "300 150" "299 164" "296 178" "203 250" "100 157" "190 51" "299 136"; do
    [ "$(pixel $p)" = "$RED" ] && n=$((n + 1))
done
[ "$n" -ge 6 ] || fail "mandala dots: $n of 7 found"
echo "mandala click: ok"
