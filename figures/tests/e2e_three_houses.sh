#!/bin/bash
# e2e: --sound
# SPDX-License-Identifier: GPL-3.0-or-later
# Zembrini end to end: start, "Avvio", the first menu entry, a drag of the
# figure onto the house of its colour, the status bar showing one right answer.
# Run under its own X server with the build folder as argument.
set -u
# Window titles and texts are matched the same way whatever the caller's locale.
export LC_ALL=C.UTF-8
BUILD="$1"
PROG="$BUILD/Zembrini/Zembrini"
WORK=$(mktemp -d)
export XDG_CONFIG_HOME="$WORK/config" XDG_RUNTIME_DIR="$WORK/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export LURENA_SCENE_LOG="$WORK/scene.log" LURENA_STATUS_LOG="$WORK/status.log"
source "$(dirname "$0")/attese.inc.sh"
PID=
fail() { echo "FAIL: $*"; [ -f "$LURENA_SCENE_LOG" ] && tail -20 "$LURENA_SCENE_LOG"; [ -n "$PID" ] && kill "$PID" 2>/dev/null; rm -rf "$WORK"; exit 1; }

"$PROG" >"$WORK/out.txt" 2>&1 &
PID=$!

# The splash, then its button "Avvio" (design position 3120, 6120, 3375 x 1215
# twips of 10005 x 7665, scaled to the whole screen).
WIN=$(timeout 60 xdotool search --sync --onlyvisible --name '^Zembrini$' | head -1) || fail "no splash"
focus "$WIN"
eval "$(xdotool getwindowgeometry --shell "$WIN")"
xdotool mousemove $((X + WIDTH * (3120 + 3375 / 2) / 10005)) $((Y + HEIGHT * (6120 + 1215 / 2) / 7665)) click 1

# The menu: entry 0 is the label at 1320, 240 (1260 x 795) of 7695 x 4080 twips
# below the menu bar.
MENU=$(timeout 60 xdotool search --sync --onlyvisible --name 'scegli un gioco' | head -1) || fail "no menu"
focus "$MENU"
eval "$(xdotool getwindowgeometry --shell "$MENU")"
MENUBAR=24
# A second copy ends at once, silently, and opens no window.
BEFORE=$(xdotool search --onlyvisible --name 'Zembrini' | wc -l)
timeout 10 "$PROG" >/dev/null 2>&1 || fail "second copy did not end by itself"
[ "$(xdotool search --onlyvisible --name 'Zembrini' | wc -l)" = "$BEFORE" ] || fail "second copy opened a window"
CH=$((HEIGHT - MENUBAR))
xdotool mousemove $((X + WIDTH * (1320 + 630) / 7695)) $((Y + MENUBAR + CH * (240 + 400) / 4080)) click 1

FORM=$(timeout 60 xdotool search --sync --onlyvisible --name 'Le tre case' | head -1) || fail "no three houses"
# Wait for the first figure: the houses are re-enabled at the end of it.
for i in $(seq 50); do
  grep -q 'TestoRiabilita.QualeColore	_root.casa3' "$LURENA_SCENE_LOG" 2>/dev/null && break
  sleep 0.2
done
grep -q 'TestoRiabilita.QualeColore	_root.casa3' "$LURENA_SCENE_LOG" || fail "no figure drawn"
exercise_ready || fail "the three houses not drawn"

# The house whose roof has the figure's colour, from the scene log.
read -r HOUSE < <(python3 - "$LURENA_SCENE_LOG" <<'PY'
import sys
lines = [l.rstrip("\n").split("\t") for l in open(sys.argv[1], encoding="utf-8")]
roofs, figure, target = {}, None, None
for i, f in enumerate(lines):
    if f[0] == "SetVariable" and f[1] == "QualeOggetto":
        target = f[2]
    elif f[0] == "SetVariable" and f[1] == "TestoColore.QualeColore":
        if target.endswith(".tetto"):
            roofs[target] = f[2]
        elif target.startswith("_root.f1."):
            figure = f[2]
house = [k for k, v in roofs.items() if v == figure][0]
print(house[len("_root.casa"):-len(".tetto")])
PY
)
[ -n "$HOUSE" ] || fail "no house of the figure's colour"

# Stage (550 x 400) to screen, as the player fits it: the player fills the
# window between the menu bar and the status bar (500 twips).
eval "$(xdotool getwindowgeometry --shell "$FORM")"
STATUS=33
to_screen() {
  python3 -c "
w, h = $WIDTH, $HEIGHT - $MENUBAR - $STATUS
s = min(w / 550, h / 400)
ox, oy = (w - 550 * s) / 2, (h - 400 * s) / 2
print(int($X + ox + $1 * s), int($Y + $MENUBAR + oy + $2 * s))"
}
# The figure stands at (100, 250); a house's second place lies inside it.
read -r FX FY < <(to_screen 100 250)
case "$HOUSE" in
  1) read -r HX HY < <(to_screen 85 130) ;;
  2) read -r HX HY < <(to_screen 440 125) ;;
  3) read -r HX HY < <(to_screen 445 318) ;;
esac
# The stroke: pressed, moved in steps and let go, spaced in time as a hand makes it.
xdotool mousemove "$FX" "$FY"
sleep 0.2
xdotool mousedown 1
for k in 1 2 3 4 5 6 7 8; do
  xdotool mousemove $((FX + (HX - FX) * k / 8)) $((FY + (HY - FY) * k / 8))
  sleep 0.05
done
sleep 0.2
xdotool mouseup 1

for i in $(seq 30); do
  grep -q "^FSCommand	.*$HOUSE	" "$LURENA_SCENE_LOG" && break
  sleep 0.2
done
grep -q "^FSCommand	.*$HOUSE	" "$LURENA_SCENE_LOG" || fail "no drop on house $HOUSE"
# Placed at place 1 of that house at a quarter of its size, then the next figure.
grep -q "TSetProperty	_root.f1	2	25" "$LURENA_SCENE_LOG" || fail "figure not placed"
for i in $(seq 30); do
  grep -q "TSetProperty	_root.f2	0	100" "$LURENA_SCENE_LOG" && break
  sleep 0.2
done
grep -q "TSetProperty	_root.f2	0	100" "$LURENA_SCENE_LOG" || fail "no second figure"

# The status bar shows one right answer.
for i in $(seq 20); do
  tail -1 "$LURENA_STATUS_LOG" 2>/dev/null | grep -q $'^Form1\tEsatti: 1\tErrati: 0$' && break
  sleep 0.2
done
tail -1 "$LURENA_STATUS_LOG" | grep -q $'^Form1\tEsatti: 1\tErrati: 0$' || fail "status bar: $(tail -1 "$LURENA_STATUS_LOG")"
kill "$PID" 2>/dev/null
wait "$PID" 2>/dev/null
rm -rf "$WORK"
echo "PASS: figure dropped on house $HOUSE, placed, one right answer counted"
