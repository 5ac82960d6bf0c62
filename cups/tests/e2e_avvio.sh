#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Brolle end to end: start, splash, menu, "Esercizi eseguiti", a results file
# saved and its bytes, back to the menu, "esci", and the player's settings file
# written in its 50-line form.
set -euo pipefail
build="$1"
exe="$build/Brolle/Brolle"
work="$(mktemp -d)"
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
export HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run" XDG_DATA_HOME="$work/data"
export LC_ALL=C.UTF-8
unset LURENA_PROGRAM_DIR
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
root="$XDG_DATA_HOME/ImpostazioniProgrammiLurena"
cartella="$root/Brolle"
shots="${LURENA_SHOTS:-}"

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

# The default player's file, written by an earlier run with another case in its
# name, keeps the activity: the menu then offers "Esercizi eseguiti".
mkdir -p "$cartella/dati"
righe=(" 130 " " 100 " True False True Arial " 14 " True False " 0 " " 4 "
  FFFFCC sfondo sfondo sfondo sfondo 00FF00 verde verdi verde verdi FF0000 rosso rossi rossa rosse
  0000FF blu blu blu blu FFFF00 giallo gialli gialla gialle
  " 16777088 " minuscolo arial arial " 24 " "-2147483630 " "-2147483633 " True " 255 " " 16777215 "
  False True "{7EF71701-A92D-11d1-B17B-0020AFED142E}" Merlin)
[ "${#righe[@]}" -eq 50 ] || fail "fixture has ${#righe[@]} lines"
printf '%s\r\n' "${righe[@]}" > "$cartella/_predefinito.ini"
cp "$cartella/_predefinito.ini" "$work/atteso.ini"

"$exe" >"$work/log" 2>&1 &
pid=$!

splash=$(wait_name '^Brolle$') || fail "no splash"
sleep 0.8
shot splash
[ -f "$root/leggimi.txt" ] && fail "leggimi.txt written though no folder was made"
# A second copy says so once and ends, touching nothing.
stamp=$(stat -c %Y "$cartella/_predefinito.ini")
"$exe" >"$work/log2" 2>&1 &
pid2=$!
avviso=
for _ in $(seq 1 100); do
  avviso=$(xdotool search --onlyvisible --pid "$pid2" 2>/dev/null | tail -1 || true)
  [ -n "$avviso" ] && break
  sleep 0.1
done
[ -n "$avviso" ] || fail "the second copy showed no message"
shot seconda_copia
focus "$avviso"
xdotool key Return
for _ in $(seq 1 50); do kill -0 "$pid2" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid2" 2>/dev/null && fail "the second copy did not end"
wait "$pid2" || fail "the second copy ended with $?"
[ "$(stat -c %Y "$cartella/_predefinito.ini")" = "$stamp" ] || fail "the second copy touched the settings"
kill -0 "$pid" || fail "the first copy ended"

eval "$(xdotool getwindowgeometry --shell "$splash")"
# The picture button: design 3840, 5520, 1920 x 1200 of 9600 x 7200 twips.
xdotool mousemove $((X + WIDTH * 4800 / 9600)) $((Y + HEIGHT * 6120 / 7200)) click 1
sleep 1.5
xdotool search --onlyvisible --name '^Brolle$' >/dev/null 2>&1 && fail "the splash is still there"
menu=$(xdotool search --onlyvisible --class Brolle | tail -1)
[ -n "$menu" ] || fail "no menu"
shot menu
focus "$menu"
# The menu bar: Alt, then right to "Esercizi eseguiti", Enter.
xdotool key alt
sleep 0.3
xdotool key Right Return
risultati=$(wait_name '^Esercizi eseguiti$') || fail "no results window"
sleep 1
shot risultati
focus "$risultati"
xdotool key alt+f
sleep 0.4
xdotool key Return          # Salva
dialogo=$(wait_name '^Salva$') || fail "no save dialog"
focus "$dialogo"
xdotool type --delay 30 "prova"
xdotool key Return
rpt="$cartella/dati/_predefinito/prova.rpt"
for _ in $(seq 1 50); do [ -f "$rpt" ] && break; sleep 0.1; done
[ -f "$rpt" ] || fail "no results file: $(find "$root")"
printf '_predefinito\r\nData %s\r\n 1 \r\n\r\n' "$(date +%d/%m/%Y)" > "$work/atteso.rpt"
cmp "$rpt" "$work/atteso.rpt" || { od -c "$rpt" | head; fail "results file bytes"; }

focus "$risultati"
xdotool key alt+e           # Esci: back to the menu
sleep 1.2
menu=$(xdotool search --onlyvisible --class Brolle | tail -1)
[ -n "$menu" ] || fail "no menu after the results window"
eval "$(xdotool getwindowgeometry --shell "$menu")"
mb=30 # the menu bar
# "esci": design 5880, 2880, 1020 x 735 of 7200 x 4080 twips.
xdotool mousemove $((X + WIDTH * 6390 / 7200)) $((Y + mb + (HEIGHT - mb) * 3247 / 4080)) click 1
for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "the program did not end"
wait "$pid" || fail "exit status $?"
pid=

# The settings file: the same file (found without regard to case), 50 lines.
[ "$(ls "$cartella" | grep -ci '^_predefinito\.ini$')" -eq 1 ] || fail "settings files: $(ls "$cartella")"
cmp "$cartella/_predefinito.ini" "$work/atteso.ini" || fail "settings file changed"
[ "$(grep -c $'\r$' "$cartella/_predefinito.ini")" -eq 50 ] || fail "not 50 CR LF lines"
echo "ok"
