#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End to end: the real Specchiole under Xvfb.  A stroke with the vertical
# mirror, then (with the tool palette) a click with the mandala; the canvas
# pixels are read from the picture the program writes after every stroke
# (LURENA_CANVAS_DUMP).
set -u
# Window titles and texts are matched the same way whatever the caller's locale.
export LC_ALL=C.UTF-8
BUILD="$1"
PROG="$BUILD/Specchiole/Specchiole"
WORK=$(mktemp -d)
trap 'kill $PID 2>/dev/null; rm -rf "$WORK"' EXIT
export XDG_CONFIG_HOME="$WORK/config" XDG_RUNTIME_DIR="$WORK/run"
mkdir -p "$XDG_CONFIG_HOME/Lumirando" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
cat > "$XDG_CONFIG_HOME/Lumirando/Lumirando.ini" <<'INI'
[Setting]
ParentState=0
ParentLeft=0
ParentTop=0
ParentWidth=12000
ParentHeight=10500
Sym1=1
PenSize=3
wPaint=400
hPaint=300
Lock=0
TBoxLeft=12750
TBoxTop=750
INI
DUMP="$WORK/canvas.ppm"
export LURENA_CANVAS_DUMP="$DUMP"

fail() { echo "FAIL: $*"; exit 1; }
# The dump is a binary PPM: "P6", width, height, 255, then RGB bytes.
header() { head -c 20 "$DUMP" | tr '\n' ' ' | awk '{print $2, $3, length($1 " " $2 " " $3 " " $4) + 1}'; }
pixel() { # prints "r,g,b" of pixel ($1, $2)
    read -r w h off < <(header)
    od -An -tu1 -j $((off + ($2 * w + $1) * 3)) -N3 "$DUMP" | awk '{print $1 "," $2 "," $3}'
}
waitdump() { # waits for a new dump after the given modification time
    for _ in $(seq 1 100); do
        [ -f "$DUMP" ] && [ "$(stat -c %Y%N "$DUMP" 2>/dev/null)" != "$1" ] && return 0
        sleep 0.1
    done
    fail "no canvas written"
}

"$PROG" > "$WORK/log" 2>&1 &
PID=$!
WID=$(timeout 20 xdotool search --sync --onlyvisible --name '^Specchiole$' | head -1)
[ -n "$WID" ] || fail "no window"
sleep 1
eval "$(xdotool getwindowgeometry --shell "$WID")"
CX=$((X + 25)); CY=$((Y + 25)) # the canvas's top-left corner on the screen

# A stroke from (60, 100) to (140, 100) with the vertical mirror.
xdotool mousemove $((CX + 60)) $((CY + 100)) mousedown 1
for x in 70 80 90 100 110 120 130 140; do xdotool mousemove $((CX + x)) $((CY + 100)); sleep 0.02; done
xdotool mouseup 1
waitdump ""
sleep 0.3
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
xdotool mousemove $((X + (75 + 1035 + 200) / 15)) $((Y + (390 + 1530 + 200) / 15)) click 1
sleep 0.5
BEFORE=$(stat -c %Y%N "$DUMP")
# A click at (300, 150): 45 sectors about the centre (200, 150), radius 100.
xdotool mousemove $((CX + 300)) $((CY + 150)) click 1
waitdump "$BEFORE"
sleep 0.3
n=0
# Dots at 0, 8, 16, 88, 176, 264 and 352 degrees.
for p in "300 150" "299 164" "296 178" "203 250" "100 157" "190 51" "299 136"; do
    [ "$(pixel $p)" = "$RED" ] && n=$((n + 1))
done
[ "$n" -ge 6 ] || fail "mandala dots: $n of 7 found"
echo "mandala click: ok"
