#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# e2e: --sound
# Brolle end to end: "Vero - falso", "Uguale - Diverso" and "Trova le
# differenze" opened from the menu and played with the mouse, right and wrong
# answers; the cups shown are read from the scene log.  Runs on a
# 1280x1024 screen (the exercise windows fill it).
set -euo pipefail
source "$(dirname "$0")/brolle_e2e.inc.sh" "$1"
export LURENA_SEED=5 LURENA_SCENE_LOG="$work/scene.log"
# The exercise windows' design: 12000 x 8400 twips.
design 12000 8400
# The cups shown so far, and a check of their number for eventually.
cups() { grep -c $'^BGColor\t' "$work/scene.log" || true; }
cups_are() { [ "$(cups)" -eq "$1" ]; }

# Starts the program and opens menu entry $1 (0..2), named $2.
apri() {
  rm -f "$work/scene.log"
  avvia
  inizia
  open_entry "$1" "$2"
}
chiudi() { kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; pid=; }

# --- Vero - falso: both answers, then "next"; the fourth sentence shows a new cup.
apri 0 "Vero - falso"
eventually cups_are 1 || fail "Vero - falso: $(cups) cups at the start"
shot vero_falso
for _ in 1 2 3; do
  click_twips 10200 2450   # Vero
  click_twips 10200 3900   # Falso (ignored when Vero was right)
  click_twips 10200 5350   # next
done
eventually cups_are 2 || fail "Vero - falso: $(cups) cups after three sentences"
chiudi

# --- Uguale - Diverso: two sentences per pair.
apri 1 "Uguale - Diverso"
eventually cups_are 2 || fail "Uguale - Diverso: $(cups) cups at the start"
shot uguale_diverso
for _ in 1 2; do
  click_twips 10200 2450
  click_twips 10200 3900
  click_twips 10200 5350
done
eventually cups_are 4 || fail "Uguale - Diverso: $(cups) cups after two sentences"
chiudi

# --- Trova le differenze: every drawing clicked; the one difference mends the
# second cup, the others count as wrong; then the new exercise.
apri 2 "Trova le differenze"
eventually cups_are 2 || fail "Trova le differenze: $(cups) cups at the start"
click_twips 11060 7650     # new exercise: not usable yet
a_moment
eventually cups_are 2 || fail "Trova le differenze: the new exercise started too early"
for i in 0 1 2 3 4 5 6; do
  click_twips $((910 + 1250 * i)) 7650
done
eventually cups_are 3 || fail "Trova le differenze: $(cups) cups after mending"
shot trova_le_differenze
click_twips 11060 7650
eventually cups_are 5 || fail "Trova le differenze: $(cups) cups after the new exercise"
chiudi
echo "ok"
