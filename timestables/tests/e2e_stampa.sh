#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# e2e: --print --wm
# Numbolario end to end through a real print queue (a CUPS scheduler of the
# run's own, its one queue not the default): the teacher area ("Vedo i lavori
# eseguiti", code 74) prints the recorded works through the print dialog on
# an A4 sheet; then the queue refuses jobs and the viewer says so; then the
# scheduler is paused, as a hung print server, and the viewer says within a
# few seconds that the print system does not answer.
set -u
# Window titles and texts are matched the same way whatever the caller's locale.
export LC_ALL=C.UTF-8
build="$(cd "$1" && pwd)"
exe="$build/Numbolario/Numbolario"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
export HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
shots="${LURENA_SHOTS:-}"
# A picture of the screen for people, once the window has had a moment to
# settle (no pause when no pictures are taken).
shot() { [ -n "$shots" ] && { sleep 0.5; import -window root "$shots/numbolario_$1.png"; } || true; }
fail() {
  echo "FAIL: $*"
  shot fail
  [ -f "$work/log" ] && { echo "--- program log"; cat "$work/log"; }
  exit 1
}
source "$here/../../common/tests/print_e2e.inc.sh"
source "$here/attese.inc.sh"

# One recorded work: table 3 of "Nicolò Bianchi-Rossi di Montelupo".
cp "$here/fixtures/lista_giusta.bin" "$work/Numbolario.txt"
cd "$work"
"$exe" >"$work/log" 2>&1 &
pid=$!
win=$(visible_window "^Le Numbole") || fail "no start window"

# Into the viewer: Informazioni, "Vedo i lavori eseguiti", the code.
open_menu "$win" "$pid" alt+i || fail "the menu Informazioni did not open"
xdotool key v
login=$(visible_window "^Le numbole$") || fail "no login window"
focus "$login"
xdotool type --delay 30 "74"
xdotool key Return
viewer=$(visible_window "dettaglio dei lavori eseguiti") || fail "no viewer"

# stampa N: Lavori, Stampa; the question is message N, answered Sì; the print
# dialog opens and prints on the printer it offers (Enter).
stampa() {
  open_menu "$viewer" "$pid" alt+l || fail "the menu Lavori did not open"
  xdotool key s
  said "$1" Numbolario 'Stampa: Confermare'
  wait_active '^Numbolario$' "$viewer" >/dev/null || fail "the question is not in front"
  xdotool key Return
  local d
  d=$(visible_window "^Stampa dei lavori$") || fail "no print dialog"
  focus "$d"
  shot dialogo
  xdotool key Return
}

stampa 1
page_out lavori || fail "nothing printed"
[ "$(page_size lavori)" = "595 842" ] || fail "sheet $(page_size lavori), not upright A4"
page_text lavori | grep -q 'Bianchi-Rossi di Montelupo' || fail "no pupil on the page: $(page_text lavori)"
page_text lavori | grep -q '3 x 10 = *30 *ok' || fail "no work on the page: $(page_text lavori)"
[ "$(wc -l < "$LURENA_MESSAGE_LOG")" -eq 1 ] || fail "messages after printing: $(cat "$LURENA_MESSAGE_LOG")"
echo "printed: the works"

refuse_jobs
stampa 2
said 3 Numbolario "I lavori non sono stati stampati.\n\nLa stampante \"$queue\" non accetta lavori di stampa."
shot rifiutata
wait_active '^Numbolario$' "$viewer" >/dev/null || fail "the message is not in front"
xdotool key Return
no_page || fail "a refused job came out"
echo "refused: the viewer says so"

accept_jobs
pause_server
open_menu "$viewer" "$pid" alt+l || fail "the menu Lavori did not open"
xdotool key s
said 4 Numbolario 'Stampa: Confermare'
wait_active '^Numbolario$' "$viewer" >/dev/null || fail "the question is not in front"
xdotool key Return
said_in 8 5 Numbolario "I lavori non sono stati stampati.\n\n$no_answer"
shot servizio_fermo
wait_active '^Numbolario$' "$viewer" >/dev/null || fail "no answer: the message is not in front"
xdotool key Return
resume_server
no_page || fail "a print given up on came out"
echo "no answer: the viewer says so"
