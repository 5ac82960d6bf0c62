#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# e2e: --wm
# The players on the configuration window, worked with mouse and keyboard
# under a window manager, on a keyboard whose layout has the letters É and ë:
# an existing player (her file named in another case) chosen in the list, the
# default player, a new player typed and confirmed, a second name typed over
# it and confirmed, then the focus moved into the players' list with Tab
# (no choice made) and a third new player.  Every confirmed name gets a file
# of its own with the settings shown when it was made; the list chooses a
# player only when an entry is chosen; the existing player's file keeps her
# settings.
set -u
source "$(dirname "$0")/brolle_e2e.inc.sh" "$1"
MB=25 # menu bar height
punto() {
  PX=$((X + WIDTH * $1 / 13200))
  PY=$((Y + MB + (HEIGHT - MB) * $2 / 9240))
}
# Clicks and keys come to the program in order: none waits for the one before.
clicca() { punto "$1" "$2"; xdotool mousemove "$PX" "$PY" click 1; }
opzione() { clicca 800 $((1830 + $1 * 600)); } # "Utente predefinito", "Modifica utente", "Nuovo utente"
# Line $2 of settings file $1, without blanks.
riga() { sed -n "$2p" "$1" | tr -d '\r ' ; }
# The keyboard's layout gets two keys more: É, and ë with Shift; é.  (Letters that
# the layout lacks, xdotool types by remapping a key for each one, and a
# program whose events wait reads the key after the mapping is undone: the
# letter is lost, in any Qt program.)
xkbcomp -xkb "$DISPLAY" "$work/tastiera.xkb" 2>/dev/null || fail "no keyboard map"
sed -i '/^xkb_symbols/,/^};/ s/^};/    key <I248> { [ Eacute, ediaeresis ] };\n    key <I249> { [ eacute, eacute ] };\n};/' "$work/tastiera.xkb"
xkbcomp "$work/tastiera.xkb" "$DISPLAY" 2>/dev/null || fail "keyboard map not loaded"

giocatore "$cartella/_predefinito.ini"
giocatore "$cartella/aNNA.ini" "1=80" "2=60"
giocatore "$cartella/Bruno.ini" "1=90" "2=70"

avvia
inizia
m=$(xdotool getwindowfocus)
eval "$(xdotool getwindowgeometry --shell "$m")"
xdotool mousemove $((X + 40)) $((Y + 10)) click 1 # "Configurazione"
w=$(visible_window '^Brolle - Configurazione$') || fail "no configuration window"
eventually -t 30 has_keyboard "$w" || fail "the configuration window does not take the keyboard"
eval "$(xdotool getwindowgeometry --shell "$w")"

opzione 1                        # "Modifica utente"
punto 5160 1620                  # the list's first entry, ANNA
xdotool mousemove $((PX + 40)) $((PY + 12)) click 1
opzione 0                        # "Utente predefinito": ANNA's file written
opzione 2                        # "Nuovo utente"
xdotool type --delay 60 "Élodie"
xdotool key Return
xdotool key ctrl+a               # another name over the first
xdotool type --delay 60 "Zoë"
xdotool key Return
opzione 1                        # "Modifica utente"
xdotool key Tab                  # into the list: no entry chosen
shot giocatori_lista
opzione 2                        # "Nuovo utente"
xdotool type --delay 60 "Léa"
xdotool key Return
shot giocatori_lea
xdotool mousemove $((X + 20)) $((Y + 10)) click 1 # "Esci"
eventually -t 30 not xdotool search --onlyvisible --name '^Brolle - Configurazione$' >/dev/null ||
  fail "the configuration window stays"
# The players' files, sorted.
file_giocatori() { (cd "$cartella" && ls *.ini | sort | paste -sd' '); }
file_attesi() {
  elenco=$(file_giocatori)
  [ "$elenco" = "Bruno.ini Léa.ini Zoë.ini _predefinito.ini aNNA.ini Élodie.ini" ] ||
    [ "$elenco" = "Bruno.ini Léa.ini Zoë.ini aNNA.ini _predefinito.ini Élodie.ini" ]
}
eventually -t 15 file_attesi
elenco=$(file_giocatori)
echo "files: $elenco"
for f in "$cartella"/*.ini; do echo "  $(basename "$f"): $(riga "$f" 1)/$(riga "$f" 2)"; done
file_attesi || fail "files: $elenco"
for n in Élodie Zoë Léa; do
  f="$cartella/$n.ini"
  [ "$(riga "$f" 1)/$(riga "$f" 2)" = 130/100 ] ||
    fail "$n has speed $(riga "$f" 1) and pitch $(riga "$f" 2), not the settings shown (130, 100)"
  echo "$n: a file of its own with the settings shown: ok"
done
[ "$(riga "$cartella/aNNA.ini" 1)/$(riga "$cartella/aNNA.ini" 2)" = 80/60 ] ||
  fail "ANNA's file has $(riga "$cartella/aNNA.ini" 1)/$(riga "$cartella/aNNA.ini" 2)"
echo "ANNA's file keeps her settings: ok"
