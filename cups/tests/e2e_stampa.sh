#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# e2e: --print --wm --sound
# Brolle end to end through a real print queue (a CUPS scheduler of the run's
# own, its one queue not the default): in "Vero - falso" the quick print
# ("veloce", Ctrl+S) gives the window on an upright A4 sheet, "foglio
# orizzontale" (Ctrl+O) through the print dialog gives it at 10, 10 mm,
# 100 x 100 mm on a landscape one, and the quick print after it is upright
# again; "Esercizi eseguiti" prints the results on a landscape sheet and says
# "Sto stampando".  Then the queue refuses jobs: each of the three says so in
# its own words, the print dialog stays open, and nothing comes out.  A5
# chosen in the list of the dialog's "Proprieta'" gives an A5 job, and the
# quick print after it keeps its upright A4.  Last the scheduler is paused,
# as a hung print server: the quick print and the print dialog say within a
# few seconds that the print system does not answer.
set -u
source "$(dirname "$0")/brolle_e2e.inc.sh" "$1"
source "$(dirname "$0")/../../common/tests/print_e2e.inc.sh"
export LURENA_SEED=5

giocatore "$cartella/_predefinito.ini"
avvia
inizia
open_entry 0 "Vero - falso"
es=$(visible_window '^Vero - falso$') || fail "no exercise window"
focus "$es"

# The exercise window, back from a dialog, starts again: its movie drawn anew
# and on the screen since $1 (a count of drawn()).
ridisegnata() { eventually -t 30 test "$(drawn)" -gt "$1" || fail "the exercise did not start again after the dialog"; }
# Back to the menu from window $1 (a pattern): it has gone.
lasciata() { eventually -t 30 not shown_name "$1" || fail "window $1 stays"; }
# The window as the screen shows it: its client area.
window_shot() {
  eval "$(xdotool getwindowgeometry --shell "$es")"
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$work/$1.png"
  WW=$WIDTH
  WH=$HEIGHT
}
# The part of a printed page ($1, at 50 dpi) from ($2, $3) mm, $4 x $5 mm.
page_part() {
  convert "$work/$1.png" -crop "$(mm_px "$4" 50)x$(mm_px "$5" 50)+$(mm_px "$2" 50)+$(mm_px "$3" 50)" +repage \
    "$work/$1-part.png"
}
# A quick print: an upright A4 sheet, the window fitted to the printable
# area's width (5 mm margins) and looking as on the screen.
veloce() {
  window_shot "$1-screen"
  xdotool key ctrl+s
  page_out "$1" || fail "$1: nothing printed"
  [ "$(page_size "$1")" = "595 842" ] || fail "$1: sheet $(page_size "$1"), not upright A4"
  page_png "$1" 50
  page_part "$1" 5 5 200 "$(awk -v w="$WW" -v h="$WH" 'BEGIN { print 200 * h / w }')"
  alike "$work/$1-part.png" "$work/$1-screen.png" || fail "$1: the page does not show the window"
}

# --- printing --------------------------------------------------------------------
veloce veloce1
shot veloce

window_shot orizzontale-screen
disegni=$(drawn)
xdotool key ctrl+o
dialogo=$(visible_window 'Stampa Brolle') || fail "no print dialog"
focus "$dialogo"
shot dialogo
xdotool key Return            # "Stampa", the default button
eventually -t 10 not shown_name 'Stampa Brolle' || fail "the print dialog stays open"
page_out orizzontale || fail "dialog: nothing printed"
[ "$(page_size orizzontale)" = "842 595" ] || fail "dialog: sheet $(page_size orizzontale), not landscape A4"
page_png orizzontale 50
page_part orizzontale 15 15 100 100
alike "$work/orizzontale-part.png" "$work/orizzontale-screen.png" || fail "dialog: the page does not show the window"

# Back from the dialog the exercise starts again; the quick print is upright.
focus "$es"
ridisegnata "$disegni"
veloce veloce2

xdotool key alt+e                         # Esci: back to the menu
lasciata '^Vero - falso$'
apri_risultati risultati
xdotool key alt+s                         # Stampa
said 1 Brolle 'Avvio la stampa?'
domanda=$(wait_active '^Brolle$' "$risultati") || fail "results: the question is not in front"
xdotool key Return                        # Sì
page_out risultati || fail "results: nothing printed"
said 2 Brolle 'Sto stampando'
shot sto_stampando
wait_active '^Brolle$' "$domanda" >/dev/null || fail "results: the message is not in front"
xdotool key Return
[ "$(page_size risultati)" = "842 595" ] || fail "results: sheet $(page_size risultati), not landscape A4"
page_text risultati | grep -q 'Esercizio.*Livello.*Esatti.*Errati' || fail "results: no table"
page_text risultati | grep -q 'Vero - falso' || fail "results: no exercise"
echo "printed: quick print, print dialog, results"

# --- the queue refuses jobs ------------------------------------------------------------
refuse_jobs
reason="La stampante \"$queue\" non accetta lavori di stampa."
focus "$risultati"
xdotool key alt+e                         # back to the menu
lasciata '^Esercizi eseguiti$'
open_entry 0 "Vero - falso"
es=$(visible_window '^Vero - falso$') || fail "no exercise window"
focus "$es"
xdotool key ctrl+s
said 3 Brolle "La finestra non è stata stampata.\n\n$reason"
shot veloce_rifiutata
wait_active '^Brolle$' "$es" >/dev/null || fail "refused quick print: the message is not in front"
xdotool key Return

focus "$es"
xdotool key ctrl+o
dialogo=$(visible_window 'Stampa Brolle') || fail "no print dialog"
focus "$dialogo"
xdotool key Return
said 4 " Errore in frmStampaFPB/Print_Form" "Il Form non viene stampato.\n\n$reason"
shot dialogo_rifiutato
wait_active 'Errore in frmStampaFPB' "$dialogo" >/dev/null || fail "refused print dialog: the message is not in front"
xdotool key Return
# The message gone, the dialog is in front again; that it stays open is an
# absence, given a moment more.
wait_active 'Stampa Brolle' >/dev/null || fail "the print dialog closed after a refused print"
sleep 0.5
shown_name 'Stampa Brolle' || fail "the print dialog closed after a refused print"
shot dialogo_aperto
focus "$dialogo"
xdotool key alt+c                         # Chiudi
eventually -t 10 not shown_name 'Stampa Brolle' || fail "the print dialog does not close"

focus "$es"
xdotool key alt+e
lasciata '^Vero - falso$'
apri_risultati
xdotool key alt+s
said 5 Brolle 'Avvio la stampa?'
domanda=$(wait_active '^Brolle$' "$risultati") || fail "refused results: the question is not in front"
xdotool key Return
said 6 Brolle "I risultati non sono stati stampati.\n\n$reason"
shot risultati_rifiutati
# The message is said as it is shown; the key goes once it is in front.
wait_active '^Brolle$' "$domanda" >/dev/null || fail "refused results: the message is not in front"
xdotool key Return
# The message gone, the results window is in front again; no message more
# is an absence, given a moment.
wait_active '^Esercizi eseguiti$' >/dev/null || fail "the results window is not in front after the message"
sleep 0.5
[ "$(wc -l < "$LURENA_MESSAGE_LOG")" -eq 6 ] || fail "more messages: $(cat "$LURENA_MESSAGE_LOG")"
no_page || fail "a refused job came out"
echo "refused: each says so"

# --- the paper chosen in "Proprieta'" ---------------------------------------------
accept_jobs
focus "$risultati"
xdotool key alt+e
lasciata '^Esercizi eseguiti$'
open_entry 0 "Vero - falso"
es=$(visible_window '^Vero - falso$') || fail "no exercise window"
focus "$es"
disegni=$(drawn)
xdotool key ctrl+o
dialogo=$(visible_window 'Stampa Brolle') || fail "no print dialog"
focus "$dialogo"
xdotool key alt+p
proprieta=$(visible_window "^Proprieta' di $queue\$") || fail "no properties of the printer"
focus "$proprieta"
xdotool key alt+Down                      # the papers' list drops down
shot proprieta_lista
xdotool key Down Return                   # A5, after A4 (the keys come in order)
shot proprieta_a5
xdotool key Return                        # OK
eventually -t 10 not shown_name "Proprieta' di" || fail "the properties stay open"
focus "$dialogo"
shot dialogo_a5
xdotool key alt+s                         # Stampa
eventually -t 10 not shown_name 'Stampa Brolle' || fail "A5: the print dialog stays open"
page_out a5 || fail "A5: nothing printed"
[ "$(page_size a5)" = "595 420" ] || fail "A5: sheet $(page_size a5), not landscape A5"
focus "$es"
ridisegnata "$disegni"
veloce veloce3
echo "printed: A5 from the properties, then the quick print on A4"

# --- a print server that does not answer -------------------------------------------------
pause_server
xdotool key ctrl+s
said_in 8 7 Brolle "La finestra non è stata stampata.\n\n$no_answer"
shot servizio_fermo_veloce
wait_active '^Brolle$' "$es" >/dev/null || fail "no answer, quick print: the message is not in front"
xdotool key Return
focus "$es"
xdotool key ctrl+o
said_in 8 8 " Errore in frmStampaFPB/StampaFPB" "Il Form non viene stampato.\n\n$no_answer"
shot servizio_fermo_dialogo
wait_active 'Errore in frmStampaFPB' >/dev/null || fail "no answer, print dialog: the message is not in front"
xdotool key Return
resume_server
no_page || fail "a print given up on came out"
echo "no answer: each says so"
