#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Brolle end to end with the arrow keys (input mode 3): the menu, then
# "Indovina chi?" at level 5, "Elimina gli intrusi" at level 2 and "Insiemi"
# played by Right, Left, Down, Up and Enter alone.  The cups shown are read
# from the scene log, the clues from the character (the clue pictures are
# clicked), the frame from the screen.  Runs on a 1280x1024 screen.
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

# The player: speech on, arrow keys (line 10), results kept (line 48).
mkdir -p "$cartella/dati"
righe=(" 130 " " 100 " True False True Arial " 14 " True False " 3 " " 4 "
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

# Clicks the seven clue pictures; prints the index of the one cup (of the
# last $1 pushed) that has every clue spoken.
described() {
  local before clues
  before=$(said | wc -l)
  for i in 0 1 2 3 4 5 6; do
    click_twips $((5400 + 390 * i + 190)) 3670
    for _ in $(seq 1 100); do [ "$(said | wc -l)" -gt $((before + i)) ] && break; sleep 0.1; done
    sleep 0.3
  done
  xdotool mousemove "$SW" "$SH"
  # The clues said since (the reader may add some of its own), each once.
  clues=$(said | tail -n +$((before + 1)) | grep -v '^$' | sort -u | paste -sd'|')
  local found=() k=0
  while IFS= read -r line; do
    [ "$(echo "$line" | tr '|' '\n' | sort | paste -sd'|')" = "$clues" ] && found+=("$k")
    k=$((k + 1))
  done < <(cups | tail -"$1")
  [ "${#found[@]}" -eq 1 ] || fail "described cup: ${#found[@]} candidates for '$clues'" >&2
  echo "${found[0]}"
}
key() { xdotool key "$@"; sleep 0.4; }
# The line-up of the level in play: columns, lefts, tops, size.
lineup() {
  case $1 in
    2) cols=2; lefts=(120 2520); tops=(120 2760); cw=2055; ch=2535 ;;
    5) cols=4; lefts=(120 1440 2760 4080); tops=(120 1920 3720); cw=1215; ch=1575 ;;
  esac
}
cup_shown() { [ "$(pixel $((lefts[$1 % cols] + 60)) $((tops[$1 / cols] + 60)))" = "#FFFFCC" ]; }
# The frame's border runs just outside the cup's top-left corner.
framed() {
  local x y
  x=$(( $(sx "${lefts[$1 % cols]}") - 2 )); y=$(( $(sy "${tops[$1 / cols]}") - 2 ))
  [ "$(import -window root -crop "1x1+$x+$y" -depth 8 txt:- 2>/dev/null | tail -1 | grep -o '#[0-9A-F]\{6\}' | head -1)" = "$sel" ]
}
# Moves the frame from cup $1 to cup $2 as a child watching it does: Down to
# its row (a row move keeps the column), then Right until it is there.
walk() {
  local rows=${#tops[@]} r
  r=$(( ($2 / cols - $1 / cols + rows) % rows ))
  for _ in $(seq 1 "$r"); do key Down; done
  for _ in $(seq 1 $((cols * rows))); do framed "$2" && return 0; key Right; done
  fail "the frame is not on cup $2"
}

LURENA_SCENE_LOG="$work/scene.log" LURENA_SPEECH_LOG="$work/speech.log" "$exe" >"$work/log" 2>&1 &
pid=$!
splash=$(wait_name '^Brolle$') || fail "no splash"
sleep 0.8
eval "$(xdotool getwindowgeometry --shell "$splash")"
xdotool mousemove $((X + WIDTH * 4800 / 9600)) $((Y + HEIGHT * 6120 / 7200)) click 1
sleep 1.5
xdotool mousemove "$SW" "$SH"
menu() { # the menu's entry $1 by the arrows
  local m
  m=$(xdotool search --onlyvisible --class Brolle | tail -1)
  focus "$m"
  for _ in $(seq 1 "$1"); do key Right; done
  key Return
  wait_name "^$2\$" >/dev/null || fail "no window \"$2\""
  sleep 1.5
}

# --- Indovina chi? at level 5: Enter on a wrong cup leaves it; the
# described cup leaves it alone on the screen; Enter starts the next.
menu 5 'Indovina chi\?'
key F5
sleep 1
lineup 5
eventually cups_are 14 || fail "Indovina chi?: $(ncups) cups after level 5"
sel=$(import -window root -crop "1x1+$(( $(sx 120) - 2 ))+$(( $(sy 120) - 2 ))" -depth 8 txt:- 2>/dev/null | tail -1 | grep -o '#[0-9A-F]\{6\}' | head -1)
[ "$sel" != "#FFFFCC" ] && [ "$sel" != "$(pixel 8000 5900)" ] || fail "no frame on the first cup"
d=$(described 12)
shot frecce_indovina
key Right; key Left; key Up; key Down
eventually framed 0 || fail "the frame left cup 0 after Right, Left, Up, Down"
for i in $(seq 1 12); do key Right; done
eventually framed 0 || fail "twelve steps right do not come back to cup 0"
key Down; eventually framed 4 || fail "Down from cup 0"
key Down; eventually framed 8 || fail "Down from cup 4"
key Down; eventually framed 0 || fail "Down from the last row does not wrap"
key Up; eventually framed 8 || fail "Up from the first row does not wrap"
key Up; key Up
eventually framed 0 || fail "Up from cup 4"
w=$(( (d + 1) % 12 ))
walk 0 "$w"
key Return
eventually cup_shown "$w" || fail "Indovina chi?: a wrong choice removed the cup"
walk "$w" "$d"
key Return
for i in $(seq 0 11); do
  if [ "$i" -eq "$d" ]; then eventually cup_shown "$i" || fail "the described cup is gone"
  else eventually not cup_shown "$i" || fail "Indovina chi?: cup $i still shown after the right choice"; fi
done
key Right
key Return
grep -q $'^Movie\t.*pagliaccio0' "$work/scene.log" || fail "Indovina chi?: no clown"
eventually cups_are 26 || fail "Indovina chi?: $(ncups) cups after next"
eventually framed 0 || fail "the frame is not back on cup 0"
key alt+e
sleep 1.2

# --- Elimina gli intrusi at level 2: every intruder removed by the arrows
# and Enter; Enter on the described cup counts wrong and keeps it.
menu 4 'Elimina gli intrusi'
key F2
sleep 1
lineup 2
d=$(described 4)
at=0
for i in 0 1 2 3; do
  walk "$at" "$i"; at=$i
  key Return
  if [ "$i" -eq "$d" ]; then eventually cup_shown "$i" || fail "Elimina gli intrusi: the described cup went away"
  else eventually not cup_shown "$i" || fail "Elimina gli intrusi: intruder $i still shown"; fi
done
shot frecce_intrusi
before=$(ncups)
key Return
eventually cups_are $((before + 4)) || fail "Elimina gli intrusi: no new line-up"
key alt+e
sleep 1.2

# --- Insiemi at level 1: Right and Left between "yes" and "no", Enter
# answers; each right answer copies the cup into its set.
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
shown() { [ "$(pixel "$1" "$2")" = "#FFFFCC" ]; }
place_shown() { # set $1 (0 yes, 1 no), place $2
  shown $((240 + 4080 * $1 + 720 * ($2 % 5) + 60)) $(( $2 < 5 ? 420 : 1380 ))
}

menu 3 'Insiemi'
frase=$(said | tail -1)
clue=$(wanted "$frase")
at=0; n=(0 0)
for giro in 1 2 3 4; do
  k=1
  cups | tail -1 | tr '|' '\n' | grep -qxF "$clue" && k=0
  before=$(ncups)
  if [ "$giro" -eq 1 ] && [ "$at" -eq "$k" ]; then key Right; at=$((1 - at)); fi
  if [ "$at" -ne "$k" ]; then
    key Return   # wrong: the same cup stays
    eventually cups_are "$before" || fail "Insiemi: a wrong answer changed the cups"
    if [ "$giro" -eq 2 ]; then key Left; else key Right; fi
    at=$k
  fi
  key Return
  n[$k]=$((n[$k] + 1))
  place_shown "$k" $((n[$k] - 1)) || fail "Insiemi: answer $giro not copied into set $k"
  eventually cups_are $((before + 2)) || fail "Insiemi: no new cup after answer $giro"
done
shot frecce_insiemi
key alt+e
sleep 1.2
echo "ok"
