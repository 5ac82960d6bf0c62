#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Brolle end to end: "Vero - falso", "Uguale - Diverso" and "Trova le
# differenze" opened from the menu and played with the mouse, right and wrong
# answers; the cups shown are read from the scene log.  Runs on a
# 1280x1024 screen (the exercise windows fill it).
set -euo pipefail
build="$1"
exe="$build/Brolle/Brolle"
work="$(mktemp -d)"
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
export HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run" XDG_DATA_HOME="$work/data"
export LC_ALL=C.UTF-8 LURENA_SEED=5
unset LURENA_PROGRAM_DIR
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
shots="${LURENA_SHOTS:-}"

fail() { echo "FAIL: $*"; [ -f "$work/log" ] && cat "$work/log"; exit 1; }
shot() { [ -n "$shots" ] && import -window root "$shots/$1.png" || true; }
read -r SW SH < <(xdotool getdisplaygeometry)
# A point of an exercise window's design (12000 x 8400 twips) on the screen:
# the window fills it, below the menu bar and above the status bar.
mb=19; sb=33
click_twips() {
  xdotool mousemove $(($1 * SW / 12000)) $((mb + $2 * (SH - mb - sb) / 8400)) click 1
  sleep 0.4
}
cups() { grep -c $'^BGColor\t' "$work/scene.log" || true; }

# Starts the program and opens menu entry $1 (0..2).
apri() {
  rm -f "$work/scene.log"
  LURENA_SCENE_LOG="$work/scene.log" "$exe" >"$work/log" 2>&1 &
  pid=$!
  local s=
  for _ in $(seq 1 100); do
    s=$(xdotool search --onlyvisible --name '^Brolle$' 2>/dev/null | tail -1 || true)
    [ -n "$s" ] && break
    sleep 0.1
  done
  [ -n "$s" ] || fail "no splash"
  sleep 0.8
  eval "$(xdotool getwindowgeometry --shell "$s")"
  xdotool mousemove $((X + WIDTH * 4800 / 9600)) $((Y + HEIGHT * 6120 / 7200)) click 1
  sleep 1
  local menu
  menu=$(xdotool search --onlyvisible --class Brolle | tail -1)
  [ -n "$menu" ] || fail "no menu"
  eval "$(xdotool getwindowgeometry --shell "$menu")"
  local cy=(607 1927 3247)
  xdotool mousemove $((X + WIDTH * 1830 / 7200)) $((Y + 30 + (HEIGHT - 30) * ${cy[$1]} / 4080)) click 1
  local w=
  for _ in $(seq 1 50); do
    w=$(xdotool search --onlyvisible --name "^$2\$" 2>/dev/null | tail -1 || true)
    [ -n "$w" ] && break
    sleep 0.1
  done
  [ -n "$w" ] || fail "no window \"$2\""
  sleep 1.5
}
chiudi() { kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; pid=; }

# --- Vero - falso: both answers, then "next"; the fourth sentence shows a new cup.
apri 0 "Vero - falso"
[ "$(cups)" -eq 1 ] || fail "Vero - falso: $(cups) cups at the start"
shot vero_falso
for _ in 1 2 3; do
  click_twips 10200 2550   # Vero
  click_twips 10200 4250   # Falso (ignored when Vero was right)
  click_twips 10200 5950   # next
done
[ "$(cups)" -eq 2 ] || fail "Vero - falso: $(cups) cups after three sentences"
chiudi

# --- Uguale - Diverso: two sentences per pair.
apri 1 "Uguale - Diverso"
[ "$(cups)" -eq 2 ] || fail "Uguale - Diverso: $(cups) cups at the start"
shot uguale_diverso
for _ in 1 2; do
  click_twips 10200 2550
  click_twips 10200 4250
  click_twips 10200 5950
done
[ "$(cups)" -eq 4 ] || fail "Uguale - Diverso: $(cups) cups after two sentences"
chiudi

# --- Trova le differenze: every drawing clicked; the one difference mends the
# second cup, the others count as wrong; then the new exercise.
apri 2 "Trova le differenze"
[ "$(cups)" -eq 2 ] || fail "Trova le differenze: $(cups) cups at the start"
click_twips 11060 7650     # new exercise: not usable yet
[ "$(cups)" -eq 2 ] || fail "Trova le differenze: the new exercise started too early"
for i in 0 1 2 3 4 5 6; do
  click_twips $((910 + 1250 * i)) 7650
done
[ "$(cups)" -eq 3 ] || fail "Trova le differenze: $(cups) cups after mending"
shot trova_le_differenze
click_twips 11060 7650
[ "$(cups)" -eq 5 ] || fail "Trova le differenze: $(cups) cups after the new exercise"
chiudi
echo "ok"
