#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# e2e: --sound --wm
# Brolle under a window manager (openbox), as on a classroom PC.  The windows
# that fill the screen do so the same way however they are reached: the menu
# at its first show and after every window it opened, the exercise window at
# its show and after the pictures to colour and the print dialog (modal
# windows, which keep their own size); and a window closed by the window
# manager leaves as its "Esci" does: the exercise writes its results row and
# shows the menu, the configuration window saves the settings, the menu saves
# them and ends the program.
set -euo pipefail
source "$(dirname "$0")/brolle_e2e.inc.sh" "$1"
source "$(dirname "$0")/../../common/tests/finestre_wm.inc.sh"
# A printer that writes PDF files: the print dialog has one to offer.
export LURENA_PDF_PRINTER="$work/stampe"
export LURENA_SPEECH_LOG="$work/speech.log"
design 12000 8400

# Window $1 (called $2 in messages) is full screen, or becomes so shortly.
is_full() {
  settles full_screen "$1" || fail "$2 not full screen: $(describe "$1")"
  echo "$2: full screen"
}
# The menu window: the visible Brolle window without a title of its own (the
# window manager shows the program's name).
menu_id() {
  local w
  for w in $(xdotool search --onlyvisible --class Brolle 2>/dev/null); do
    [ "$(xprop -id "$w" WM_NAME 2>/dev/null)" = 'WM_NAME(STRING) = ' ] && { echo "$w"; return 0; }
  done
  return 1
}
# The menu window is there and full screen ($1 says after what); its id goes
# to the file "menu" of the work folder.
menu_full() {
  local m
  m=$(settles -t 20 menu_id) || fail "no menu ($1)"
  is_full "$m" "menu, $1"
  echo "$m" > "$work/menu"
}
# A modal window named $1 over the exercise window $2: it keeps its own size,
# lies on the screen, and the exercise window stays full screen under it.
modal_over() {
  local w
  w=$(visible_window "$1") || fail "no window \"$1\""
  settles on_screen "$w" || fail "\"$1\" off the screen: $(describe "$w")"
  # Placed by the window manager; a window wrongly made full screen would
  # become so within a moment: no event tells that it will not.
  sleep 1
  full_screen "$w" && fail "\"$1\" full screen: $(describe "$w")"
  on_screen "$w" || fail "\"$1\" off the screen: $(describe "$w")"
  full_screen "$2" || fail "exercise window under \"$1\": $(describe "$2")"
  echo "$w"
}

giocatore "$cartella/_predefinito.ini" 48=True

# --- the splash, the menu, the about box closed by the window manager.
avvia
is_full "$splash" "splash"
inizia
menu_full "first show"
shot wm_menu
menu=$(cat "$work/menu")
focus "$menu"
# The menu that drops down is waited for.
n=$(program_windows)
menu_bar
xdotool key Right Right Return   # "Informazioni"
eventually -t 30 test "$(program_windows)" -gt "$n" || fail "the menu \"Informazioni\" did not drop down"
xdotool key Down Return          # "about"
info=$(visible_window '^Informazioni su Brolle$') || fail "no about box"
is_full "$info" "about box"
wm_close "$info"
menu_full "after the about box closed by the window manager"

# --- "Vero - falso": full screen; the pictures to colour and the print dialog
# over it; back from each, full screen again.
open_entry 0 "Vero - falso"
es=$(visible_window '^Vero - falso$')
is_full "$es" "exercise window"
shot wm_esercizio
focus "$es"
xdotool key ctrl+p               # "figura da colorare"
gallery=$(modal_over '^Brolle da colorare$' "$es")
shot wm_figure_da_colorare
eval "$(xdotool getwindowgeometry --shell "$gallery")"
# The first picture (design 240, 840, 3750 x 3630 of the gallery's 12000 x 8520
# twips, below its menu bar): the print dialog over the gallery.
xdotool mousemove $((X + (240 + 1875) / 15)) $((Y + 25 + (840 + 1815) / 15)) click 1
stampa=$(modal_over '^  Stampa Brolle' "$es")
shot wm_stampa_figura
wm_close "$stampa"
eventually -t 10 not xdotool search --onlyvisible --name '^  Stampa Brolle' >/dev/null || fail "print dialog still there"
full_screen "$gallery" && fail "gallery full screen"
on_screen "$gallery" || fail "gallery moved off the screen: $(describe "$gallery")"
wm_close "$gallery"
eventually -t 10 not xdotool search --onlyvisible --name '^Brolle da colorare$' >/dev/null || fail "gallery still there"
is_full "$es" "exercise window after the pictures to colour"
focus "$es"
detti=$(said | wc -l)
xdotool key ctrl+o               # "foglio orizzontale": the print dialog
stampa=$(modal_over '^  Stampa Brolle' "$es")
focus "$stampa"
xdotool key alt+c                # "Chiudi"
eventually -t 10 not xdotool search --onlyvisible --name '^  Stampa Brolle' >/dev/null || fail "print dialog still there"
is_full "$es" "exercise window after the print dialog"
shot wm_esercizio_dopo_stampa

# One answer ("Vero"), then the window manager closes the exercise window:
# its row (level 1, one answer) is written and the menu shown.  Back from
# the print dialog the exercise starts again: its sentence is said.
eventually -t 30 test "$(said | wc -l)" -gt "$detti" || fail "no sentence after the print dialog"
click_twips 10200 2450   # "Vero"
wm_close "$es"
eventually -t 10 not xdotool search --onlyvisible --name '^Vero - falso$' >/dev/null || fail "exercise window still there"
kill -0 "$pid" || fail "the program ended"
menu_full "after the exercise closed by the window manager"

# --- every other exercise window: full screen at its show and after the
# pictures to colour; closed by the window manager (by its "&Esci" in
# "Insiemi"), back to the menu.
nomi=("" "Uguale - Diverso" "Trova le differenze" "Insiemi" "Elimina gli intrusi" 'Indovina chi\?')
for voce in 1 2 3 4 5; do
  open_entry "$voce" "${nomi[$voce]}"
  es=$(visible_window "^${nomi[$voce]}\$")
  is_full "$es" "${nomi[$voce]}"
  focus "$es"
  xdotool key ctrl+p
  gallery=$(modal_over '^Brolle da colorare$' "$es")
  focus "$gallery"
  xdotool key alt+e              # the gallery's "Esci"
  eventually -t 10 not xdotool search --onlyvisible --name '^Brolle da colorare$' >/dev/null || fail "gallery still there"
  is_full "$es" "${nomi[$voce]} after the pictures to colour"
  if [ "$voce" = 3 ]; then
    focus "$es"
    xdotool key alt+e
  else
    wm_close "$es"
  fi
  eventually -t 10 not xdotool search --onlyvisible --name "^${nomi[$voce]}\$" >/dev/null || fail "${nomi[$voce]} still there"
  menu_full "after ${nomi[$voce]} left"
done

# The rows: "Vero - falso" with its one answer, then one row for each window
# left (each leaves an empty row after it).
salva_risultati
tr -d '\r' < "$rpt" | sed -n '4,7p' > "$work/riga"
[ "$(sed -n 1p "$work/riga")" = "Vero - falso" ] || fail "results rows: $(tr -d '\r' < "$rpt" | paste -sd'|')"
[ "$(sed -n 2p "$work/riga")" = "1" ] || fail "level: $(tr -d '\r' < "$rpt" | paste -sd'|')"
[ $(( $(sed -n 3p "$work/riga") + $(sed -n 4p "$work/riga") )) -eq 1 ] \
  || fail "one answer expected: $(tr -d '\r' < "$rpt" | paste -sd'|')"
tr -d '\r' < "$rpt" | sed -n '4~8p' | head -6 > "$work/titoli"
printf '%s\n' "Vero - falso" "Uguale - Diverso" "Trova le differenze" "Insiemi" "Elimina gli intrusi" "Indovina chi?" \
  | diff - "$work/titoli" >/dev/null || fail "titles of the rows: $(paste -sd'|' "$work/titoli")"
is_full "$risultati" "results window"
wm_close "$risultati"
menu_full "after the results window closed by the window manager"

# --- the configuration window closed by the window manager saves the settings.
menu=$(cat "$work/menu")
focus "$menu"
menu_bar
xdotool key Return               # "Configurazione"
conf=$(visible_window '^Brolle - Configurazione$') || fail "no configuration window"
is_full "$conf" "configuration window"
touch -d '2001-01-01' "$cartella/_predefinito.ini"
wm_close "$conf"
menu_full "after the configuration window closed by the window manager"
[ "$(stat -c %Y "$cartella/_predefinito.ini")" -gt "$(date -d 2002-01-01 +%s)" ] || fail "settings not saved by the configuration window"

# --- the menu closed by the window manager: the settings saved, the program
# ended as by "esci".
touch -d '2001-01-01' "$cartella/_predefinito.ini"
wm_close "$(cat "$work/menu")"
eventually -t 10 ended "$pid" || fail "the program did not end"
wait "$pid" || fail "exit status $?"
pid=
[ "$(stat -c %Y "$cartella/_predefinito.ini")" -gt "$(date -d 2002-01-01 +%s)" ] || fail "settings not saved at the end"
[ "$(grep -c $'\r$' "$cartella/_predefinito.ini")" -eq 50 ] || fail "not 50 CR LF lines"
echo "ok"
