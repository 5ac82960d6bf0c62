#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# e2e: --sound
# Brolle end to end with the arrow keys (input mode 3): the menu, then
# "Indovina chi?" at level 5, "Elimina gli intrusi" at level 2 and "Insiemi"
# played by Right, Left, Down, Up and Enter alone.  The cups shown are read
# from the scene log, the clues from the character (the clue pictures are
# clicked), the frame from the screen once the scanning log says it is drawn.
# Runs on a 1280x1024 screen.
set -euo pipefail
source "$(dirname "$0")/brolle_e2e.inc.sh" "$1"
export LURENA_SEED=5 LURENA_SCENE_LOG="$work/scene.log" LURENA_SPEECH_LOG="$work/speech.log"

# The player: speech on, arrow keys (line 10), results kept (line 48).
giocatore "$cartella/_predefinito.ini" 10=' 3 '

scan_open
# An arrow key that moves the frame: on once the move is drawn (a key that
# moves nothing draws nothing: then after ten seconds).
arrow() { scan_drain; xdotool key "$1"; scan_wait Evidenziato "" "" 10 || echo "$1: no move drawn"; }
# Enter: on once the choice it selects is taken.
enter() { scan_drain; xdotool key Return; scan_wait Scelto "" "" 30 || fail "Enter selected nothing"; }
# "Esci" of exercise window $1 (a pattern): on once the window is gone.
esci() {
  xdotool key alt+e
  eventually -t 30 not xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || fail "\"$1\" still open after Esci"
}
# The line-up of the level in play: columns, lefts, tops, size.
lineup() {
  case $1 in
    2) cols=2; lefts=(120 2520); tops=(120 2760); cw=2055; ch=2535 ;;
    5) cols=4; lefts=(120 1440 2760 4080); tops=(120 1920 3720); cw=1215; ch=1575 ;;
  esac
}
cup_shown() { shown $((lefts[$1 % cols] + 60)) $((tops[$1 / cols] + 60)); }
# The frame's border runs just outside the cup's top-left corner.
framed() {
  local x y
  x=$(( $(sx "${lefts[$1 % cols]}") - 2 )); y=$(( $(sy "${tops[$1 / cols]}") - 2 ))
  [ "$(screen_pixel "$x" "$y")" = "$sel" ]
}
# Moves the frame from cup $1 to cup $2 as a child watching it does: Down to
# its row (a row move keeps the column), then Right until it is there.
walk() {
  local rows=${#tops[@]} r
  r=$(( ($2 / cols - $1 / cols + rows) % rows ))
  for _ in $(seq 1 "$r"); do arrow Down; done
  for _ in $(seq 1 $((cols * rows))); do framed "$2" && return 0; arrow Right; done
  fail "the frame is not on cup $2"
}

avvia
inizia 1.5
xdotool mousemove "$SW" "$SH"
menu() { # the menu's entry $1 by the arrows; on once its window lights its first cup
  local m w
  m=$(menu_window) || exit 1
  focus "$m"
  for _ in $(seq 1 "$1"); do arrow Right; done
  enter
  w=$(visible_window "^$2\$") || fail "no window \"$2\""
  scan_exercise_lit || fail "\"$2\" lit no cup"
  focus "$w"
}
# The frame of the line-up (its colour in sel) is on the first cup.
first_framed() {
  sel=$(screen_pixel $(( $(sx 120) - 2 )) $(( $(sy 120) - 2 )))
  [ "$sel" != "#FFFFCC" ] && [ "$sel" != "$(pixel 8000 5900)" ]
}

# --- Indovina chi? at level 5: Enter on a wrong cup leaves it; the
# described cup leaves it alone on the screen; Enter starts the next.
menu 5 'Indovina chi\?'
xdotool key F5
lineup 5
eventually cups_are 14 || fail "Indovina chi?: $(ncups) cups after level 5"
eventually first_framed || fail "no frame on the first cup"
d=$(described 12)
shot frecce_indovina
arrow Right; arrow Left; arrow Up; arrow Down
eventually framed 0 || fail "the frame left cup 0 after Right, Left, Up, Down"
for i in $(seq 1 12); do arrow Right; done
eventually framed 0 || fail "twelve steps right do not come back to cup 0"
arrow Down; eventually framed 4 || fail "Down from cup 0"
arrow Down; eventually framed 8 || fail "Down from cup 4"
arrow Down; eventually framed 0 || fail "Down from the last row does not wrap"
arrow Up; eventually framed 8 || fail "Up from the first row does not wrap"
arrow Up; arrow Up
eventually framed 0 || fail "Up from cup 4"
w=$(( (d + 1) % 12 ))
walk 0 "$w"
enter
eventually cup_shown "$w" || fail "Indovina chi?: a wrong choice removed the cup"
walk "$w" "$d"
enter
for i in $(seq 0 11); do
  if [ "$i" -eq "$d" ]; then eventually cup_shown "$i" || fail "the described cup is gone"
  else eventually not cup_shown "$i" || fail "Indovina chi?: cup $i still shown after the right choice"; fi
done
xdotool key Right   # to "next", or already on it: a move may draw nothing
enter
eventually grep -q $'^Movie\t.*pagliaccio0' "$work/scene.log" || fail "Indovina chi?: no clown"
eventually cups_are 26 || fail "Indovina chi?: $(ncups) cups after next"
eventually framed 0 || fail "the frame is not back on cup 0"
esci 'Indovina chi\?'

# --- Elimina gli intrusi at level 2: every intruder removed by the arrows
# and Enter; Enter on the described cup counts wrong and keeps it.
menu 4 'Elimina gli intrusi'
before=$(ncups)
xdotool key F2
lineup 2
eventually cups_are $((before + 4)) || fail "Elimina gli intrusi: no line-up after level 2"
eventually framed 0 || fail "Elimina gli intrusi: the frame is not on cup 0"
d=$(described 4)
at=0
for i in 0 1 2 3; do
  walk "$at" "$i"; at=$i
  enter
  if [ "$i" -eq "$d" ]; then eventually cup_shown "$i" || fail "Elimina gli intrusi: the described cup went away"
  else eventually not cup_shown "$i" || fail "Elimina gli intrusi: intruder $i still shown"; fi
done
shot frecce_intrusi
before=$(ncups)
enter
eventually cups_are $((before + 4)) || fail "Elimina gli intrusi: no new line-up"
esci 'Elimina gli intrusi'

# --- Insiemi at level 1: Right and Left between "yes" and "no", Enter
# answers; each right answer copies the cup into its set.
detti=$(said | wc -l)
menu 3 'Insiemi'
eventually -t 30 test "$(said | wc -l)" -gt "$detti" || fail "Insiemi: no sentence said"
frase=$(said | tail -1)
clue=$(wanted "$frase")
at=0; n=(0 0)
for giro in 1 2 3 4; do
  k=1
  cup_clues | tail -1 | tr '|' '\n' | grep -qxF "$clue" && k=0
  before=$(ncups)
  if [ "$giro" -eq 1 ] && [ "$at" -eq "$k" ]; then arrow Right; at=$((1 - at)); fi
  if [ "$at" -ne "$k" ]; then
    enter   # wrong: the same cup stays
    eventually cups_are "$before" || fail "Insiemi: a wrong answer changed the cups"
    if [ "$giro" -eq 2 ]; then arrow Left; else arrow Right; fi
    at=$k
  fi
  enter
  n[$k]=$((n[$k] + 1))
  eventually place_shown "$k" $((n[$k] - 1)) || fail "Insiemi: answer $giro not copied into set $k"
  eventually cups_are $((before + 2)) || fail "Insiemi: no new cup after answer $giro"
done
shot frecce_insiemi
esci 'Insiemi'
echo "ok"
