#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Brolle end to end: "Indovina chi?" and "Elimina gli intrusi" opened from the
# menu and played with the mouse, right and wrong answers.  The cups shown
# are read from the scene log, the clues from what the character says when
# the clue pictures are clicked; the described cup is the one that has every
# clue.  Then the results rows of both windows are saved and checked.  Runs
# on a 1280x1024 screen (the exercise windows fill it).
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
root="$XDG_DATA_HOME/ImpostazioniProgrammiLurena"
cartella="$root/Brolle"

fail() { echo "FAIL: $*"; [ -f "$work/log" ] && cat "$work/log"; exit 1; }
shot() { [ -n "$shots" ] && import -window root "$shots/$1.png" || true; }
wait_name() { # the visible window whose name matches $1
  for _ in $(seq 1 100); do
    w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1 || true)
    [ -n "$w" ] && { echo "$w"; return 0; }
    sleep 0.1
  done
  return 1
}
focus() { xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"; sleep 0.3; }
read -r SW SH < <(xdotool getdisplaygeometry)
# A point of these windows' design (8265 x 6075 twips) on the screen: the
# window fills it, below the menu bar and above the status bar.
mb=19; sb=33
sx() { echo $(($1 * SW / 8265)); }
sy() { echo $((mb + $1 * (SH - mb - sb) / 6075)); }
click_twips() { xdotool mousemove "$(sx "$1")" "$(sy "$2")" click 1; sleep 0.5; }
pixel() { # the colour at a design point
  import -window root -crop "1x1+$(sx "$1")+$(sy "$2")" -depth 8 txt:- 2>/dev/null | tail -1 | grep -o '#[0-9A-F]\{6\}' | head -1
}

# The player: speech on, mouse (line 10), results kept (line 48).
mkdir -p "$cartella/dati"
righe=(" 130 " " 100 " True False True Arial " 14 " True False " 0 " " 4 "
  FFFFCC sfondo sfondo sfondo sfondo 00FF00 verde verdi verde verdi FF0000 rosso rossi rossa rosse
  0000FF blu blu blu blu FFFF00 giallo gialli gialla gialle
  " 16777088 " minuscolo arial arial " 24 " "-2147483630 " "-2147483633 " True " 255 " " 16777215 "
  False True "{7EF71701-A92D-11d1-B17B-0020AFED142E}" Merlin)
[ "${#righe[@]}" -eq 50 ] || fail "fixture has ${#righe[@]} lines"
printf '%s\r\n' "${righe[@]}" > "$cartella/_predefinito.ini"

# Every cup pushed so far, one line each: its seven clues, "|" between.
cups() {
  awk -F'\t' '
    $1 == "SetVariable" && $2 == "TestoColore.QualeColore" { c = $3 }
    $1 == "TSetProperty" { v[$2] = $4 }
    $1 == "TSetProperty" && $2 == "stelline" {
      col = c == "00FF00" ? "verde" : c == "FF0000" ? "rossa" : c == "0000FF" ? "blu" : "gialla"
      d = v["stelline"] == 1 ? "Sulla brolla sono diegnate stelline" : v["pallini"] == 1 ? "Sulla brolla sono diegnati pallini" : "Sulla brolla non ci sono disegni"
      print (v["piattino"] ? "C'\''è il piattino" : "Non c'\''è il piattino") "|La brolla è " col "|" \
        (v["latte"] ? "Nella brolla c'\''è del latte" : "Nella brolla non c'\''è latte") "|" \
        (v["manico"] ? "La brolla ha il manico" : "La brolla non ha il manico") "|" \
        (v["biscotto"] ? "Vicino alla brolla c'\''è un biscotto" : "Non ci sono biscotti") "|" \
        (v["cucchiaino"] ? "Nella brolla c'\''è un cucchiaino" : "Nella brolla non c'\''è il cucchiaino") "|" d
    }' "$work/scene.log"
}
ncups() { cups | wc -l; }
cups_are() { [ "$(ncups)" -eq "$1" ]; }
# A check that may need a moment on a busy machine: tried for three seconds.
eventually() { for _ in $(seq 1 30); do "$@" && return 0; sleep 0.1; done; return 1; }
not() { ! "$@"; }
said() { [ -f "$work/speech.log" ] && cut -f1 "$work/speech.log" || true; }

# Level 1: the two cups' places.
cupx=(120 2640); cupy=480; cupw=2295; cuph=3495
cup_click() { click_twips $((cupx[$1] + cupw / 2)) $((cupy + cuph / 2)); }
cup_shown() { [ "$(pixel $((cupx[$1] + 60)) $((cupy + 60)))" = "#FFFFCC" ]; }

# Clicks the seven clue pictures; prints the index of the one cup (of the
# last two pushed) that has every clue spoken.
described() {
  local before clues
  before=$(said | wc -l)
  for i in 0 1 2 3 4 5 6; do
    click_twips $((5400 + 390 * i + 190)) 3670
    for _ in $(seq 1 100); do [ "$(said | wc -l)" -gt $((before + i)) ] && break; sleep 0.1; done
    sleep 0.3
  done
  # The clues said since (the reader may add some of its own), each once.
  clues=$(said | tail -n +$((before + 1)) | grep -v '^$' | sort -u | paste -sd'|')
  local found=() k=0
  while IFS= read -r line; do
    [ "$(echo "$line" | tr '|' '\n' | sort | paste -sd'|')" = "$clues" ] && found+=("$k")
    k=$((k + 1))
  done < <(cups | tail -2)
  [ "${#found[@]}" -eq 1 ] || fail "described cup: ${#found[@]} candidates for '$clues'" >&2
  echo "${found[0]}"
}

open_entry() { # menu entry $1 (3..5) with window name $2
  local menu
  menu=$(xdotool search --onlyvisible --class Brolle | tail -1)
  [ -n "$menu" ] || fail "no menu"
  eval "$(xdotool getwindowgeometry --shell "$menu")"
  local cy=(607 1927 3247)
  xdotool mousemove $((X + WIDTH * 4230 / 7200)) $((Y + 30 + (HEIGHT - 30) * ${cy[$(($1 - 3))]} / 4080)) click 1
  wait_name "^$2\$" >/dev/null || fail "no window \"$2\""
  sleep 1.5
}

LURENA_SCENE_LOG="$work/scene.log" LURENA_SPEECH_LOG="$work/speech.log" "$exe" >"$work/log" 2>&1 &
pid=$!
splash=$(wait_name '^Brolle$') || fail "no splash"
sleep 0.8
eval "$(xdotool getwindowgeometry --shell "$splash")"
xdotool mousemove $((X + WIDTH * 4800 / 9600)) $((Y + HEIGHT * 6120 / 7200)) click 1
sleep 1

# --- Indovina chi?: the other cup goes away (wrong), the described cup
# enables "next", which shows the clown and a new line-up.
open_entry 5 'Indovina chi\?'
eventually cups_are 2 || fail "Indovina chi?: $(ncups) cups at the start"
shot indovina
d=$(described)
o=$((1 - d))
cup_click "$o"
eventually not cup_shown "$o" || fail "Indovina chi?: the wrong cup is still shown"
click_twips 7500 5050          # next: not usable yet
eventually cups_are 2 || fail "Indovina chi?: next before the answer"
cup_click "$d"
eventually cup_shown "$d" || fail "Indovina chi?: the described cup went away"
click_twips 7500 5050
grep -q $'^Movie\t.*pagliaccio0' "$work/scene.log" || fail "Indovina chi?: no clown"
eventually cups_are 4 || fail "Indovina chi?: $(ncups) cups after next"
eventually cup_shown "$o" || fail "Indovina chi?: the new line-up is not whole"
focus "$(wait_name '^Indovina chi\?$')"
xdotool key alt+e
sleep 1.2

# --- Elimina gli intrusi: the described cup stays (wrong), the other goes
# (right) and "next" starts again.
open_entry 4 "Elimina gli intrusi"
eventually cups_are 6 || fail "Elimina gli intrusi: $(ncups) cups in all at the start"
d=$(described)
o=$((1 - d))
cup_click "$d"
eventually cup_shown "$d" || fail "Elimina gli intrusi: the described cup went away"
cup_click "$o"
eventually not cup_shown "$o" || fail "Elimina gli intrusi: the intruder is still shown"
shot intrusi_risolto
click_twips 7500 5050
eventually cups_are 8 || fail "Elimina gli intrusi: $(ncups) cups after next"
focus "$(wait_name '^Elimina gli intrusi$')"
xdotool key alt+e
sleep 1.2

# --- The results rows: one per window, level 1, one right and one wrong
# (each "&Esci" moves on to a row the next opening leaves empty).
menu=$(xdotool search --onlyvisible --class Brolle | tail -1)
focus "$menu"
xdotool key alt
sleep 0.3
xdotool key Right Return
risultati=$(wait_name '^Esercizi eseguiti$') || fail "no results window"
sleep 1
shot indovina_risultati
focus "$risultati"
xdotool key alt+f
sleep 0.4
xdotool key Return
dialogo=$(wait_name '^Salva$') || fail "no save dialog"
focus "$dialogo"
xdotool type --delay 30 "prova"
xdotool key Return
rpt="$cartella/dati/_predefinito/prova.rpt"
for _ in $(seq 1 50); do [ -f "$rpt" ] && break; sleep 0.1; done
[ -f "$rpt" ] || fail "no results file"
tr -d '\r' < "$rpt" | sed -n '3,19p' > "$work/righe"
printf '%s\n' " 5 " "Indovina chi?" 1 1 1 "" "" "" "" "Elimina gli intrusi" 1 1 1 "" "" "" "" > "$work/attese"
diff "$work/righe" "$work/attese" >/dev/null || fail "results rows: $(tr -d '\r' < "$rpt" | paste -sd"|")"
echo "ok"
