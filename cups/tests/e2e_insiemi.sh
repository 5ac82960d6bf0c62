#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Brolle end to end: "Insiemi" opened from the menu and played with the mouse
# at level 1 until a set is full, right and wrong answers.  Each cup shown is
# read from the scene log and the sentence from what the character says; the
# right button follows from them.  Then the results row is saved and checked.
# Runs on a 1280x1024 screen (the exercise window fills it).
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

# The clue a level-1 sentence asks of the cup, in the words of cups().
wanted() {
  local f
  f=$(echo "$1" | tr 'A-Z' 'a-z' | sed 's/ *\.$//')
  case "$f" in
    "c'è il piattino") echo "C'è il piattino" ;;
    "la brolla è piena di latte") echo "Nella brolla c'è del latte" ;;
    "la brolla ha il manico") echo "La brolla ha il manico" ;;
    "c'è un biscotto") echo "Vicino alla brolla c'è un biscotto" ;;
    "c'è il cucchiaino") echo "Nella brolla c'è un cucchiaino" ;;
    "sulla brolla non ci sono disegni") echo "Sulla brolla non ci sono disegni" ;;
    "sulla brolla sono disegnati pallini") echo "Sulla brolla sono diegnati pallini" ;;
    "sulla brolla sono disegnate stelline") echo "Sulla brolla sono diegnate stelline" ;;
    "la brolla è "*) echo "La brolla è ${f#la brolla è }" ;;
    *) fail "unknown sentence '$1'" ;;
  esac
}
buttonx=(1987 6067); buttony=3067
shown() { [ "$(pixel "$1" "$2")" = "#FFFFCC" ]; }
place_shown() { # set $1 (0 yes, 1 no), place $2
  shown $((240 + 4080 * $1 + 720 * ($2 % 5) + 60)) $(( $2 < 5 ? 420 : 1380 ))
}

LURENA_SCENE_LOG="$work/scene.log" LURENA_SPEECH_LOG="$work/speech.log" "$exe" >"$work/log" 2>&1 &
pid=$!
splash=$(wait_name '^Brolle$') || fail "no splash"
sleep 0.8
eval "$(xdotool getwindowgeometry --shell "$splash")"
xdotool mousemove $((X + WIDTH * 4800 / 9600)) $((Y + HEIGHT * 6120 / 7200)) click 1
sleep 1
open_entry 3 "Insiemi"
eventually cups_are 1 || fail "Insiemi: $(ncups) cups at the start"
frase=$(said | tail -1)
clue=$(wanted "$frase")
shot insiemi
n=(0 0); giuste=0
while [ "${n[0]}" -lt 10 ] && [ "${n[1]}" -lt 10 ]; do
  [ "$giuste" -lt 20 ] || fail "Insiemi: no end after 20 right answers"
  k=1
  cups | tail -1 | tr '|' '\n' | grep -qxF "$clue" && k=0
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
focus "$(wait_name '^Insiemi$')"
xdotool key alt+e
sleep 1.2

# --- The results row: level 1, the right answers and one wrong.
menu=$(xdotool search --onlyvisible --class Brolle | tail -1)
focus "$menu"
xdotool key alt
sleep 0.3
xdotool key Right Return
risultati=$(wait_name '^Esercizi eseguiti$') || fail "no results window"
sleep 1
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
tr -d '\r' < "$rpt" | sed -n '3,7p' > "$work/righe"
printf '%s\n' " 3 " "Insiemi" 1 "$giuste" 1 > "$work/attese"
diff "$work/righe" "$work/attese" >/dev/null || fail "results rows: $(tr -d '\r' < "$rpt" | paste -sd"|")"
echo "ok"
