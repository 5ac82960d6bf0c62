#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# e2e: --sound
# Brolle end to end: start, splash, menu, "Esercizi eseguiti", a results file
# saved and its bytes, back to the menu, "esci", and the player's settings file
# written in its 50-line form.
set -euo pipefail
source "$(dirname "$0")/brolle_e2e.inc.sh" "$1"

# The default player's file, written by an earlier run with another case in its
# name, keeps the activity: the menu then offers "Esercizi eseguiti".
giocatore "$cartella/_predefinito.ini"
cp "$cartella/_predefinito.ini" "$work/atteso.ini"

avvia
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
eventually -t 30 ended "$pid2" || fail "the second copy did not end"
wait "$pid2" || fail "the second copy ended with $?"
[ "$(stat -c %Y "$cartella/_predefinito.ini")" = "$stamp" ] || fail "the second copy touched the settings"
kill -0 "$pid" || fail "the first copy ended"

inizia
xdotool search --onlyvisible --name '^Brolle$' >/dev/null 2>&1 && fail "the splash is still there"
menu_window >/dev/null
shot menu
salva_risultati risultati
printf '_predefinito\r\nData %s\r\n 1 \r\n\r\n' "$(date +%d/%m/%Y)" > "$work/atteso.rpt"
cmp "$rpt" "$work/atteso.rpt" || { od -c "$rpt" | head; fail "results file bytes"; }

focus "$risultati"
xdotool key alt+e           # Esci: back to the menu
eventually -t 30 not xdotool search --onlyvisible --name '^Esercizi eseguiti$' >/dev/null ||
  fail "the results window stays"
menu=$(menu_window)
eventually -t 30 has_keyboard "$menu" || fail "the menu does not take the keyboard"
eval "$(xdotool getwindowgeometry --shell "$menu")"
mb=30 # the menu bar
# "esci": design 5880, 2880, 1020 x 735 of 7200 x 4080 twips.
xdotool mousemove $((X + WIDTH * 6390 / 7200)) $((Y + mb + (HEIGHT - mb) * 3247 / 4080)) click 1
eventually -t 30 ended "$pid" || fail "the program did not end"
wait "$pid" || fail "exit status $?"
pid=

# The settings file: the same file (found without regard to case), 50 lines.
[ "$(ls "$cartella" | grep -ci '^_predefinito\.ini$')" -eq 1 ] || fail "settings files: $(ls "$cartella")"
cmp "$cartella/_predefinito.ini" "$work/atteso.ini" || fail "settings file changed"
[ "$(grep -c $'\r$' "$cartella/_predefinito.ini")" -eq 50 ] || fail "not 50 CR LF lines"
echo "ok"
