#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# e2e: --sound
# Brolle end to end with one switch: the player's input mode is automatic
# scanning; the menu's highlight walks by itself from entry to entry, and the
# Space bar alone (pressed and released) chooses "esci", which saves the
# settings and ends the program.  The steps are read from the program's
# scanning log as they are drawn, and the screen is checked to show them.
set -euo pipefail
source "$(dirname "$0")/brolle_e2e.inc.sh" "$1"

# The default player: input mode 2 (line 10), a step every 8 quarter seconds
# (line 11), the highlight pure red (line 46).
giocatore "$cartella/_predefinito.ini" 10=' 2 ' 11=' 8 '
cp "$cartella/_predefinito.ini" "$work/atteso.ini"
scan_open

avvia
inizia 1.5
menu=$(menu_window)
# The pointer leaves the window: nothing but the switch acts from here on.
xdotool mousemove 0 0
focus "$menu"
eval "$(xdotool getwindowgeometry --shell "$menu")"
read -r MX MY MW MH <<<"$X $Y $WIDTH $HEIGHT"
shot scansione_menu
# The client area fills the window under the menu bar (about 25 pixels); the
# controls follow it.  The colour is read near the bottom left corner of a
# label, away from its caption.
mb=25
ch=$(( MH - mb ))
top=$(( MY + mb ))
angolo() { # label's left and top in design twips
  local x=$(( MX + MW * ($1 + 90) / 7200 )) y=$(( top + ch * ($2 + 600) / 4080 ))
  screen_pixel "$x" "$y"
}
rosso() { [ "$(angolo "$1" "$2")" = "#FF0000" ]; }
voce1=(1320 1560)
voce6=(5880 2880)

# The first step lands on entry 1 ("Uguale - diverso"), lit on the screen
# while it stands there (a reading during which the next step was drawn
# proves nothing: it is made again on the next lap).
scan_wait Evidenziato FormMenu "" || fail "nothing highlighted in the menu"
[ "$scan_i" = 1 ] || fail "the first step lit entry $scan_i"
for giro in 1 2 3; do
  uno=no sei=no
  rosso "${voce1[@]}" && uno=si
  rosso "${voce6[@]}" && sei=si
  scan_drain
  [ "${scan_shown[FormMenu]}" = 1 ] && break
  uno=
  scan_reach FormMenu 1 || fail "entry 1 not highlighted again"
done
[ -n "$uno" ] || fail "the screen never read while entry 1 stood lit"
[ "$uno" = si ] || fail "entry 1 highlighted, its label not red (corner $(angolo "${voce1[@]}"))"
[ "$sei" = no ] || fail "two entries highlighted"
shot scansione_voce1
# ... and walks on to "esci"; the switch pressed there stops it (the screen
# checked while it stands), released chooses it.
scan_reach FormMenu 6 30 || fail "esci never highlighted"
esci_lit() {
  rosso "${voce6[@]}" || fail "esci highlighted, its label not red"
  rosso "${voce1[@]}" && fail "entry 1 still highlighted"
  shot scansione_esci
}
premi FormMenu esci_lit
[ "$scan_i" = 6 ] || fail "the switch chose entry $scan_i"
eventually -t 30 ended "$pid" || fail "the program did not end"
wait "$pid" || fail "exit status $?"
pid=
cmp "$cartella/_predefinito.ini" "$work/atteso.ini" || fail "settings file changed"
echo "ok"
