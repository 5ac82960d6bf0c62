#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# e2e: --sound
# Brolle end to end: "Insiemi" opened from the menu and played with the mouse
# at level 1 until a set is full, right and wrong answers.  Each cup shown is
# read from the scene log and the sentence from what the character says; the
# right button follows from them.  Then the results row is saved and checked.
# Runs on a 1280x1024 screen (the exercise window fills it).
set -euo pipefail
source "$(dirname "$0")/brolle_e2e.inc.sh" "$1"
export LURENA_SEED=5 LURENA_SCENE_LOG="$work/scene.log" LURENA_SPEECH_LOG="$work/speech.log"

# The player: speech on, mouse (line 10), results kept (line 48).
giocatore "$cartella/_predefinito.ini"

buttonx=(1987 6067); buttony=3067

avvia
inizia
open_entry 3 "Insiemi"
eventually cups_are 1 || fail "Insiemi: $(ncups) cups at the start"
frase=$(said | tail -1)
clue=$(wanted "$frase")
shot insiemi
n=(0 0); giuste=0
while [ "${n[0]}" -lt 10 ] && [ "${n[1]}" -lt 10 ]; do
  [ "$giuste" -lt 20 ] || fail "Insiemi: no end after 20 right answers"
  k=1
  cup_clues | tail -1 | tr '|' '\n' | grep -qxF "$clue" && k=0
  before=$(ncups)
  if [ "$giuste" -eq 0 ]; then
    click_twips "${buttonx[$((1 - k))]}" $buttony
    eventually cups_are "$before" || fail "Insiemi: a wrong answer changed the cups"
  fi
  click_twips "${buttonx[$k]}" $buttony
  giuste=$((giuste + 1))
  n[$k]=$((n[$k] + 1))
  place_shown "$k" $((n[$k] - 1)) || fail "Insiemi: cup $giuste not copied into set $k place ${n[$k]}"
  [ "${n[$k]}" -lt 10 ] && ! place_shown "$k" "${n[$k]}" || [ "${n[$k]}" -eq 10 ] || fail "Insiemi: set $k shows too many"
  expected=$((before + 2)); [ "${n[$k]}" -eq 10 ] && expected=$((before + 1))
  eventually cups_are "$expected" || fail "Insiemi: $(ncups) cups pushed after answer $giuste, $expected expected"
  [ "$(said | tail -1)" = "$frase" ] || fail "Insiemi: the sentence changed"
done
shot insiemi_pieno
eventually not shown 3540 3540 || fail "Insiemi: the cup to judge is still shown at the end"
before=$(ncups)
click_twips "${buttonx[0]}" $buttony
click_twips "${buttonx[1]}" $buttony
eventually cups_are "$before" || fail "Insiemi: an answer after the end"
click_twips 7507 4987    # next
eventually cups_are $((before + 1)) || fail "Insiemi: no new cup after next"
eventually shown 3540 3540 || fail "Insiemi: the new cup is not shown"
eventually not place_shown 0 0 || fail "Insiemi: the sets were not emptied"
focus "$(visible_window '^Insiemi$')"
xdotool key alt+e
eventually -t 30 not xdotool search --onlyvisible --name '^Insiemi$' >/dev/null 2>&1 || fail "Insiemi still open after Esci"

# --- The results row: level 1, the right answers and one wrong.
salva_risultati
tr -d '\r' < "$rpt" | sed -n '3,7p' > "$work/righe"
printf '%s\n' " 3 " "Insiemi" 1 "$giuste" 1 > "$work/attese"
diff "$work/righe" "$work/attese" >/dev/null || fail "results rows: $(tr -d '\r' < "$rpt" | paste -sd"|")"
echo "ok"
