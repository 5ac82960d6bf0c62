# SPDX-License-Identifier: GPL-3.0-or-later
# Shared steps of Specchiole's end-to-end runs, sourced by every e2e_*.sh of
# this folder as
#   source "$(dirname "$0")/specchiole_e2e.inc.sh" "$1"
# with the build folder as its argument.  It gives the program (PROG), a work
# folder removed at the end (WORK) holding the program's settings (a 400 x 300
# canvas, the vertical mirror, a pen 3 pixels wide) and runtime folder, the
# picture of the canvas that the program writes after every stroke (DUMP, a
# binary PPM, LURENA_CANVAS_DUMP) and the helpers below.  The program's pid
# goes in PID: it is killed at the end.  Each script has its own fail().
# Window titles and texts are matched the same way whatever the caller's locale.
export LC_ALL=C.UTF-8
source "$(dirname "${BASH_SOURCE[0]}")/../../common/tests/finestre.inc.sh"
BUILD="$1"
PROG="$BUILD/Specchiole/Specchiole"
WORK=$(mktemp -d)
PID=
trap '[ -n "$PID" ] && kill "$PID" 2>/dev/null; rm -rf "$WORK"' EXIT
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

# What tells one written canvas from the next: the program replaces the file
# at every write (a new inode) and its time is kept to the nanosecond.
dump_stamp() { stat -c '%i %.9Y' "$DUMP" 2>/dev/null; }
new_dump() { [ -f "$DUMP" ] && [ "$(dump_stamp)" != "$1" ]; }
waitdump() { # waits for a new dump after the given dump_stamp ("" for the first)
    eventually -t 20 new_dump "$1" || fail "no canvas written"
}
# A window manager frames the windows of this run (scripts that say
# "# e2e: --wm").
wm_runs() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
# The frame the window manager draws around window $1: "LEFT RIGHT TOP BOTTOM".
frame_of() { xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ','; }
framed() { local e; e=$(frame_of "$1"); [ -n "$e" ] && [ "$e" != "0 0 0 0" ]; }
# Window $1's frame starts on the screen (where the program brings it once
# the window manager has placed it).
frame_on_screen() {
    local l r t b
    read -r l r t b < <(frame_of "$1")
    eval "$(xdotool getwindowgeometry --shell "$1" | grep -E '^[XY]=')"
    [ $((X - l)) -ge 0 ] && [ $((Y - t)) -ge 0 ]
}
# Starts the program under the window manager (finestre_wm.inc.sh): the
# canvas window in WID, once the window manager has framed it.
start() {
  "$PROG" > "$WORK/log" 2>&1 &
  PID=$!
  WID=$(timeout 20 xdotool search --sync --onlyvisible --name '^Specchiole$' | head -1)
  [ -n "$WID" ] || fail "no canvas window"
  settles -t 20 framed "$WID" || fail "the window manager drew no frame: $(describe "$WID")"
}
# Starts the program (its output in $WORK/log): its window in WID, framed
# when a window manager runs and holding the keyboard; the canvas's top-left
# corner on the screen in CX, CY.
start_program() {
    "$PROG" > "$WORK/log" 2>&1 &
    PID=$!
    WID=$(timeout 20 xdotool search --sync --onlyvisible --name '^Specchiole$' | head -1)
    [ -n "$WID" ] || fail "no window"
    if wm_runs; then
        eventually -t 20 framed "$WID" || fail "the window manager drew no frame"
        eventually -t 20 frame_on_screen "$WID" || fail "the window's frame is off the screen"
    fi
    focus "$WID"
    eval "$(xdotool getwindowgeometry --shell "$WID")"
    CX=$((X + 25)); CY=$((Y + 25))
}
# A stroke from (60, 100) to (140, 100) of the canvas, mirrored by the
# vertical axis; waits for the canvas to be written.
mirror_stroke() {
    xdotool mousemove $((CX + 60)) $((CY + 100)) mousedown 1
    for x in 70 80 90 100 110 120 130 140; do xdotool mousemove $((CX + x)) $((CY + 100)); sleep 0.02; done
    xdotool mouseup 1
    waitdump ""
}
