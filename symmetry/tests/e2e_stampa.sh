#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# e2e: --print --wm
# Specchiole end to end through a real print queue (a CUPS scheduler of the
# run's own, its one queue installed but not the default): a stroke with the
# vertical mirror, then "Stampa" (Ctrl+P) gives the canvas at its size on
# the screen on an A4 sheet; then the queue refuses jobs and the program says
# so in its box "Errore nr° 482"; then the scheduler is paused, as a hung
# print server, and the program says within a few seconds that the print
# system does not answer.
set -u
source "$(dirname "$0")/specchiole_e2e.inc.sh" "$1"
work=$WORK
shots="${LURENA_SHOTS:-}"
# A picture of the screen for people to look at, once what was just shown
# has been drawn (nothing tells when a message box is painted: half a
# second, only when pictures are taken).
shot() { [ -n "$shots" ] && { sleep 0.5; import -window root "$shots/specchiole_$1.png"; } || true; }
fail() {
    echo "FAIL: $*"
    shot fail
    [ -f "$work/log" ] && { echo "--- program log"; cat "$work/log"; }
    exit 1
}
source "$(dirname "$0")/../../common/tests/print_e2e.inc.sh"

start_program
mirror_stroke

# Stampa: the canvas, 400 x 300 pixels of a 96-dpi screen (105.8 x 79.4 mm),
# 32 printer pixels in from the printable area's corner (5 mm margins).
xdotool windowfocus --sync "$WID" 2>/dev/null
xdotool key ctrl+p
page_out disegno || fail "nothing printed: $(cat "$LURENA_MESSAGE_LOG")"
[ "$(page_size disegno)" = "595 842" ] || fail "sheet $(page_size disegno), not A4"
page_png disegno 96
# Where the canvas lies: the stroke's red, on the page and on the canvas.
red_corner() {
    convert "$1" -fuzz 25% -fill black +opaque red -fill white -opaque red -trim -format '%X %Y\n' info: | tr -d '+'
}
read -r left top < <(red_corner "$work/disegno.png")
read -r dleft dtop < <(red_corner "$DUMP")
[ -n "$left" ] && [ -n "$dleft" ] || fail "no stroke on the page"
cx=$((left - dleft)); cy=$((top - dtop))
[ "$cx" -ge 19 ] && [ "$cx" -le 33 ] && [ "$cy" -ge 19 ] && [ "$cy" -le 33 ] ||
    fail "canvas printed at $cx, $cy pixels (96 dpi), not 5 mm and 32 printer pixels in"
convert "$work/disegno.png" -crop "400x300+$cx+$cy" +repage "$work/disegno-canvas.png"
alike "$work/disegno-canvas.png" "$DUMP" || fail "the page does not show the canvas"
[ ! -s "$LURENA_MESSAGE_LOG" ] || fail "messages after printing: $(cat "$LURENA_MESSAGE_LOG")"
echo "printed: the canvas"

refuse_jobs
xdotool windowfocus --sync "$WID" 2>/dev/null
xdotool key ctrl+p
said 1 "Errore nr° 482" "Il disegno non è stato stampato.\n\nLa stampante \"$queue\" non accetta lavori di stampa."
shot rifiutata
wait_active '^Errore nr' "$WID" >/dev/null || fail "the message is not in front"
xdotool key Return
no_page || fail "a refused job came out"
echo "refused: the program says so"

accept_jobs
pause_server
xdotool windowfocus --sync "$WID" 2>/dev/null
xdotool key ctrl+p
said_in 8 2 "Errore nr° 482" "Il disegno non è stato stampato.\n\n$no_answer"
shot servizio_fermo
wait_active '^Errore nr' "$WID" >/dev/null || fail "no answer: the message is not in front"
xdotool key Return
resume_server
no_page || fail "a print given up on came out"
echo "no answer: the program says so"
