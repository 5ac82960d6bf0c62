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

waitdump() { # waits for a new dump after the given modification time
    for _ in $(seq 1 100); do
        [ -f "$DUMP" ] && [ "$(stat -c %Y%N "$DUMP" 2>/dev/null)" != "$1" ] && return 0
        sleep 0.1
    done
    fail "no canvas written"
}
# Starts the program under the window manager (finestre_wm.inc.sh): the
# canvas window in WID, once the window manager has framed it where it goes,
# then a moment more.
start() {
  "$PROG" > "$WORK/log" 2>&1 &
  PID=$!
  WID=$(timeout 20 xdotool search --sync --onlyvisible --name '^Specchiole$' | head -1)
  [ -n "$WID" ] || fail "no canvas window"
  settles test "$(extents_of "$WID")" != "0 0 0 0" || fail "the window manager drew no frame: $(describe "$WID")"
  sleep 1
}
# Starts the program (its output in $WORK/log): its window in WID, the
# canvas's top-left corner on the screen in CX, CY.
start_program() {
    "$PROG" > "$WORK/log" 2>&1 &
    PID=$!
    WID=$(timeout 20 xdotool search --sync --onlyvisible --name '^Specchiole$' | head -1)
    [ -n "$WID" ] || fail "no window"
    sleep 1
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
    sleep 0.3
}
