#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# e2e: --sound
# Brolle end to end: "Indovina chi?" and "Elimina gli intrusi" opened from the
# menu and played with the mouse, right and wrong answers.  The cups shown
# are read from the scene log, the clues from what the character says when
# the clue pictures are clicked; the described cup is the one that has every
# clue.  Then the results rows of both windows are saved and checked.  Runs
# on a 1280x1024 screen (the exercise windows fill it).
set -euo pipefail
source "$(dirname "$0")/brolle_e2e.inc.sh" "$1"
export LURENA_SEED=5 LURENA_SCENE_LOG="$work/scene.log" LURENA_SPEECH_LOG="$work/speech.log"

# The player: speech on, mouse (line 10), results kept (line 48).
giocatore "$cartella/_predefinito.ini"

# Level 1: the two cups' places.
cupx=(120 2640); cupy=480; cupw=2295; cuph=3495
cup_click() { click_twips $((cupx[$1] + cupw / 2)) $((cupy + cuph / 2)); }
cup_shown() { shown $((cupx[$1] + 60)) $((cupy + 60)); }

avvia
inizia

# --- Indovina chi?: the other cup goes away (wrong), the described cup
# enables "next", which shows the clown and a new line-up.
open_entry 5 'Indovina chi\?'
eventually cups_are 2 || fail "Indovina chi?: $(ncups) cups at the start"
shot indovina
d=$(described 2)
o=$((1 - d))
cup_click "$o"
eventually not cup_shown "$o" || fail "Indovina chi?: the wrong cup is still shown"
click_twips 7500 5050          # next: not usable yet
a_moment
eventually cups_are 2 || fail "Indovina chi?: next before the answer"
cup_click "$d"
eventually cup_shown "$d" || fail "Indovina chi?: the described cup went away"
click_twips 7500 5050
eventually grep -q $'^Movie\t.*pagliaccio0' "$work/scene.log" || fail "Indovina chi?: no clown"
eventually cups_are 4 || fail "Indovina chi?: $(ncups) cups after next"
eventually cup_shown "$o" || fail "Indovina chi?: the new line-up is not whole"
focus "$(visible_window '^Indovina chi\?$')"
xdotool key alt+e
eventually -t 30 not xdotool search --onlyvisible --name '^Indovina chi\?$' >/dev/null 2>&1 || fail "Indovina chi? still open after Esci"

# --- Elimina gli intrusi: the described cup stays (wrong), the other goes
# (right) and "next" starts again.
open_entry 4 "Elimina gli intrusi"
eventually cups_are 6 || fail "Elimina gli intrusi: $(ncups) cups in all at the start"
d=$(described 2)
o=$((1 - d))
cup_click "$d"
eventually cup_shown "$d" || fail "Elimina gli intrusi: the described cup went away"
cup_click "$o"
eventually not cup_shown "$o" || fail "Elimina gli intrusi: the intruder is still shown"
shot intrusi_risolto
click_twips 7500 5050
eventually cups_are 8 || fail "Elimina gli intrusi: $(ncups) cups after next"
focus "$(visible_window '^Elimina gli intrusi$')"
xdotool key alt+e
eventually -t 30 not xdotool search --onlyvisible --name '^Elimina gli intrusi$' >/dev/null 2>&1 || fail "Elimina gli intrusi still open after Esci"

# --- The results rows: one per window, level 1, one right and one wrong
# (each "&Esci" moves on to a row the next opening leaves empty).
salva_risultati indovina_risultati
tr -d '\r' < "$rpt" | sed -n '3,19p' > "$work/righe"
printf '%s\n' " 5 " "Indovina chi?" 1 1 1 "" "" "" "" "Elimina gli intrusi" 1 1 1 "" "" "" "" > "$work/attese"
diff "$work/righe" "$work/attese" >/dev/null || fail "results rows: $(tr -d '\r' < "$rpt" | paste -sd"|")"
echo "ok"
