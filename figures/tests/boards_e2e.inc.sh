# SPDX-License-Identifier: GPL-3.0-or-later
# Shared steps of the end-to-end runs of the table and tree exercises (sourced
# by e2e_form7.sh, e2e_form8.sh, e2e_form9.sh).  The caller sets BUILD, EXERCISE
# (Form7, Form8 or Form9), TITLE (a pattern of its caption) and ENTRY_X,
# ENTRY_Y (design twips of its menu label's centre).
set -u
# Window titles and texts are matched the same way whatever the caller's locale.
export LC_ALL=C.UTF-8
PROG="$BUILD/Zembrini/Zembrini"
SVG="$BUILD/Zembrini/swf/f${EXERCISE#Form}.svg"
WORK=$(mktemp -d)
export XDG_CONFIG_HOME="$WORK/config" XDG_DATA_HOME="$WORK/data" XDG_RUNTIME_DIR="$WORK/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export LURENA_SCENE_LOG="$WORK/scene.log" LURENA_STATUS_LOG="$WORK/status.log"
source "$(dirname "${BASH_SOURCE[0]}")/attese.inc.sh"
MENUBAR=24
STATUS=33
PID=
fail() {
  echo "FAIL: $*"
  [ -f "$LURENA_SCENE_LOG" ] && grep FSCommand "$LURENA_SCENE_LOG" | tail -5
  [ -f "$LURENA_STATUS_LOG" ] && tail -2 "$LURENA_STATUS_LOG"
  [ -n "$PID" ] && kill "$PID" 2>/dev/null
  [ -n "${KEEP_LOG:-}" ] && cp "$LURENA_SCENE_LOG" "$KEEP_LOG"
  rm -rf "$WORK"
  exit 1
}
finish() {
  kill "$PID" 2>/dev/null
  wait "$PID" 2>/dev/null
  rm -rf "$WORK"
}

# Waits until the scene log holds a line matching the pattern (grep -E).
wait_log() {
  for _ in $(seq 300); do
    grep -qE "$1" "$LURENA_SCENE_LOG" 2>/dev/null && return 0
    sleep 0.2
  done
  return 1
}
# Number of lines of the scene log matching the pattern.
count_log() { grep -cE "$1" "$LURENA_SCENE_LOG" 2>/dev/null || true; }
# The status bar's last texts match $1.
status_is() { tail -1 "$LURENA_STATUS_LOG" 2>/dev/null | grep -q "$1"; }
# Waits (up to forty seconds) for the status bar's last texts.
wait_status() { eventually -t 40 status_is "$1"; }

open_window() {
  "$PROG" >"$WORK/out.txt" 2>&1 &
  PID=$!
  local win menu
  win=$(timeout 60 xdotool search --sync --onlyvisible --name '^Zembrini$' | head -1) || fail "no splash"
  focus "$win"
  eval "$(xdotool getwindowgeometry --shell "$win")"
  xdotool mousemove $((X + WIDTH * (3120 + 3375 / 2) / 10005)) $((Y + HEIGHT * (6120 + 1215 / 2) / 7665)) click 1
  menu=$(timeout 60 xdotool search --sync --onlyvisible --name 'scegli un gioco' | head -1) || fail "no menu"
  focus "$menu"
  eval "$(xdotool getwindowgeometry --shell "$menu")"
  xdotool mousemove $((X + WIDTH * ENTRY_X / 7695)) $((Y + MENUBAR + (HEIGHT - MENUBAR) * ENTRY_Y / 4080)) click 1
  FORM=$(timeout 60 xdotool search --sync --onlyvisible --name "$TITLE" | head -1) || fail "no window $EXERCISE"
  wait_log $'^TSetProperty\t_root\\.f0\t7\t1$' || fail "no figure presented"
  exercise_ready || fail "window $EXERCISE not drawn"
  eval "$(xdotool getwindowgeometry --shell "$FORM")"
}

# The cell of the presented figure, read as a child reads the board: the
# figure's colour, shape and holes against the strips or labels.
answer_cell() {
  python3 - "$LURENA_SCENE_LOG" "$EXERCISE" <<'PY'
import sys
log = [l.rstrip("\n").split("\t") for l in open(sys.argv[1], encoding="utf-8")]
window = sys.argv[2]
vis, col, target = {}, {}, None
for f in log:
    if f[0] == "TSetProperty" and f[2] == "7":
        vis[f[1]] = f[3] != "0"
    elif f[0] == "SetVariable" and f[1] == "QualeOggetto":
        target = f[2]
    elif f[0] == "SetVariable" and f[1] == "TestoColore.QualeColore":
        col[target] = f[2].upper()
shapes = ["tondo", "quadrato", "rettangolo", "triangolo"]
shape = [s for s in shapes if vis.get("_root.f0." + s)][0]
colour = col["_root.f0." + shape]
holes = ([h for h in (1, 2, 3) if vis.get("_root.f0.buchi%d" % h)] or [0])[0]
def strip_slot(strip):
    """Slot 1-4 of the strip that matches the figure, None when it shows colours."""
    for k in range(1, 5):
        if vis.get("%s.%s%d" % (strip, shape, k)):
            return k
    if vis.get(strip + ".buchi1"):
        return holes + 1
    if vis.get(strip + ".buchi2"):
        return 4 - holes
    for k in range(1, 4):
        if col.get("%s.col%d" % (strip, k)) == colour:
            return k
if window == "Form7":
    print(4 * (strip_slot("_root.piani") - 1) + strip_slot("_root.tetti"))
elif window == "Form8":
    house = [h for h in (1, 2, 3) if col.get("_root.tetti%d.col1" % h) == colour][0]
    print(16 * (house - 1) + 4 * (strip_slot("_root.piani%d" % house) - 1) + strip_slot("_root.tetti%d" % house))
else:
    branch = [b for b in (1, 2, 3) if col.get("_root.c%d" % b) == colour][0]
    for s in range(1, 5):
        lab = "_root.c%d" % (4 * branch + s - 1)
        marks = [h for h in (1, 2, 3) if vis.get(lab + ".buchi%d" % h)]
        if vis.get(lab + "." + shape + "1") or (not any(vis.get(lab + "." + x + "1") for x in shapes)
                                                  and (marks or [0])[0] == holes):
            print(4 * (branch - 1) + s)
            break
PY
}

# Screen position of a stage point, as the player fits the stage between the
# menu bar and the status bar.
to_screen() {
  python3 - "$SVG" "$1" "$2" "$X" "$Y" "$WIDTH" "$HEIGHT" "$MENUBAR" "$STATUS" <<'PY'
import re, sys
svg, sx, sy, X, Y, W, H, mb, st = sys.argv[1:]
vb = [float(v) for v in re.search(r'viewBox="([^"]*)"', open(svg, encoding="utf-8").read()).group(1).split()]
w, h = int(W), int(H) - int(mb) - int(st)
s = min(w / vb[2], h / vb[3])
ox, oy = (w - vb[2] * s) / 2, (h - vb[3] * s) / 2
print(int(int(X) + ox + float(sx) * s), int(int(Y) + int(mb) + oy + float(sy) * s))
PY
}
# Stage position of a clip's registration point.
clip_point() {
  grep -o "data-clip=\"$1\" transform=\"translate([0-9.]* [0-9.]*)" "$SVG" | head -1 | sed 's/.*translate(\([0-9.]*\) \([0-9.]*\))/\1 \2/'
}

# Drags the presented figure onto a cell: pressed, moved in steps and let go,
# the steps spaced in time as a hand makes them.
drag_to_cell() {
  local fx fy cx cy
  read -r fx fy < <(to_screen $(clip_point f0))
  read -r cx cy < <(to_screen $(clip_point "f$1"))
  xdotool mousemove "$fx" "$fy"
  sleep 0.2
  xdotool mousedown 1
  for k in 1 2 3 4 5 6 7 8; do
    xdotool mousemove $((fx + (cx - fx) * k / 8)) $((fy + (cy - fy) * k / 8))
    sleep 0.05
  done
  sleep 0.2
  xdotool mouseup 1
}

# A wrong drop on cell $1 is over (the window judges drops again) when the
# cell is enabled again: once more than $2 times (count_wrong_done before it).
count_wrong_done() { scene_count $'^SetVariable\tTestoRiabilita\\.QualeColore\t_root\\.f'"$1"'$'; }
wrong_done() {
  eventually -t 30 scene_more $'^SetVariable\tTestoRiabilita\\.QualeColore\t_root\\.f'"$1"'$' "$2"
}

# A wrong drop, then the right one: counted, placed, the next figure shown.
wrong_then_right() {
  local cell wrong
  cell=$(answer_cell) || fail "cannot read the board"
  [ -n "$cell" ] || fail "no cell for the figure"
  wrong=$((cell % 12 + 1))
  [ "$wrong" = "$cell" ] && wrong=$((wrong % 12 + 1))
  # A cell that is shown (a fourth row or column may be out of play).
  while grep -q $'^TSetProperty\t_root\\.f'"$wrong"$'\t7\t0$' "$LURENA_SCENE_LOG" || [ "$wrong" = "$cell" ]; do
    wrong=$((wrong % 12 + 1))
  done
  local enabled
  enabled=$(count_wrong_done "$wrong")
  drag_to_cell "$wrong"
  wait_log $'^FSCommand\tf'"$wrong"$'\t' || fail "no drop reported on cell $wrong"
  wait_status $'^'"$EXERCISE"$'\t.* 0\t.* 1$' || fail "wrong drop not counted"
  wrong_done "$wrong" "$enabled" || fail "cell $wrong not given back after the wrong drop"
  drag_to_cell "$cell"
  wait_log $'^FSCommand\tf'"$cell"$'\t' || fail "no drop reported on cell $cell"
  wait_status $'^'"$EXERCISE"$'\t.* 1\t.* 1$' || fail "right drop not counted"
  grep -q $'^TSetProperty\t_root\\.f'"$cell"$'\\.bocca\t7\t1$' "$LURENA_SCENE_LOG" || fail "figure not placed in cell $cell"
  for _ in $(seq 150); do
    [ "$(count_log $'^TSetProperty\t_root\\.f0\\.tondo\t')" -ge 2 ] && break
    sleep 0.2
  done
  [ "$(count_log $'^TSetProperty\t_root\\.f0\\.tondo\t')" -ge 2 ] || fail "no second figure"
  PLACED=$cell
}
