#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Brolle end to end with one switch on a busy computer: automatic scanning, a
# step a second, beside four busy loops per processor, in the six exercise
# windows.  The switch is pressed at random moments by premi_e_guarda, which
# reads the screen in the same X request flush as the press, the server
# grabbed: the picture is the screen when the server took the press.  The
# choice the press stopped on (the scanning log's "Premuto" line, with where
# the program draws that choice) must be the one lit in that picture.  Each
# press is released and the window goes on as the choice makes it; the next
# press comes once what the choice changed is on the screen (the log's next
# highlight: a change of the window's own is not a scanning step the switch
# could come back to).  The menu opens the windows by the switch as well, its
# presses checked the same way; "Esci" (Alt+E) takes the run back to it.
set -euo pipefail
source "$(dirname "$0")/brolle_e2e.inc.sh" "$1"
export LURENA_SEED=7
guarda="$build/cups/brolle_premi_e_guarda"
[ -x "$guarda" ] || fail "no $guarda"

# The default player: automatic scanning (line 10), a step every 4 quarter
# seconds (line 11), the highlight magenta (line 45: a colour no cup, drawing
# or character has).
giocatore "$cartella/_predefinito.ini" 10=' 2 ' 11=' 4 ' 45=' 16711935 '
colore=ff00ff
scan_open

# --- busy processors, ended with the run -------------------------------------------
source "$(dirname "$0")/../../cmake/busy_loops.inc.sh"
busy_loops $((4 * $(nproc))) || fail "no busy loops"
trap 'busy_loops_end; [ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT

# --- a press, checked against the screen ----------------------------------------------
premute=0 sbagliate=0
# The switch pressed now on window $1 and released: the choice the press
# stopped on must be the one the picture shows lit (nothing lit: no
# highlight in the picture).
premi_guardando() {
  local win=$1 img="$work/premuta.ppm" t lit area dentro tutti
  "$guarda" "$img" space || fail "premi_e_guarda: the press was not sent"
  scan_wait Premuto "$win" "" || fail "$win: the switch's press was not taken"
  IFS=$'\t' read -r t lit area <<<"$scan_more"
  [ -n "$area" ] || fail "$win: a press without the X server's time: $scan_more"
  read -r dentro tutti < <("$guarda" --conta "$img" "$colore" $area)
  premute=$((premute + 1))
  if { [ "$lit" = -1 ] && [ "$tutti" -gt 0 ]; } || { [ "$lit" != -1 ] && [ "$dentro" -lt 20 ]; }; then
    sbagliate=$((sbagliate + 1))
    echo "press $premute on $win at $t stopped on $scan_i (lit $lit at $area): the screen had $dentro of its $tutti highlight pixels there"
    [ -n "$shots" ] && cp "$img" "$shots/premuta_$premute.ppm"
  fi
  xdotool keyup space
  scan_wait Scelto "$win" "" || fail "$win: nothing selected by the switch"
}
# The press's own moment, not a wait for the program: every other one at
# random within two steps, the others close to when the next step is due (a
# second after the last highlight came), where a press may find the step
# painted by the program and not yet on the screen.
a_caso() {
  local ms=$((RANDOM % 2000))
  [ $((RANDOM % 2)) = 0 ] || ms=$((900 + RANDOM % 200))
  sleep "$((ms / 1000)).$(printf %03d $((ms % 1000)))"
}

# --- start: the splash's button has the focus -------------------------------------------
parti() {
  avvia
  xdotool mousemove 0 0
  xdotool keydown space; sleep 0.08; xdotool keyup space
  menu_window >/dev/null
}
parti

titoli=("Vero - falso" "Uguale - Diverso" "Trova le differenze" "Insiemi" "Elimina gli intrusi" "Indovina chi?")
nomi=(FormEs1 FormEs2 FormEs8 FormEs5 FormEs6 FormEs7)
fatte=()
gone() { ! xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
# Exercise window $1 (its menu entry) played: fifteen presses at random moments.
gioca() {
  local e=$1 win=${nomi[$1]} w n
  w=$(visible_window "^${titoli[$e]//\?/\\?}\$") || fail "no window \"${titoli[$e]}\""
  focus "$w"
  scan_wait Evidenziato "$win" "" || fail "$win: nothing lit"
  for n in $(seq 1 15); do
    a_caso
    premi_guardando "$win"
    # What the choice changed on the screen, or the next step.
    scan_wait Evidenziato "$win" "" || fail "$win: nothing lit after the choice"
  done
  fatte[$e]=1
  # Where a run that outlives its time limit had got to.
  echo "$win: played at ${SECONDS} s, $premute presses so far"
  for _ in 1 2 3; do
    xdotool key alt+e
    eventually -t 30 gone "${titoli[$e]//\?/\\?}" && return 0
  done
  fail "${titoli[$e]} still open"
}

for giro in $(seq 1 30); do
  mancanti=()
  for e in 0 1 2 3 4 5; do [ -n "${fatte[$e]:-}" ] || mancanti+=("$e"); done
  [ "${#mancanti[@]}" -gt 0 ] || break
  voluta=${mancanti[0]}
  m=$(menu_window) || exit 1
  focus "$m"
  # The wanted entry lit, then the switch at once or a moment later: the
  # press may come on the next entry, whose window is played then.
  scan_reach FormMenu "$voluta" || fail "menu entry $voluta never lit"
  sleep "0.$((RANDOM % 5))"
  premi_guardando FormMenu
  if [ "$scan_i" = 6 ]; then
    # "esci": the program ends; it is started again.
    eventually -t 30 ended "$pid" || fail "the program did not end on \"esci\""
    pid=
    parti
    continue
  fi
  gioca "$scan_i"
done
for e in 0 1 2 3 4 5; do [ -n "${fatte[$e]:-}" ] || fail "\"${titoli[$e]}\" never played"; done

echo "$premute presses, $sbagliate on a choice the screen did not show lit"
[ "$sbagliate" -eq 0 ] || fail "$sbagliate of $premute presses took a choice the screen did not show lit"
kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true; pid=
echo "ok"
