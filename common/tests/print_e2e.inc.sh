# SPDX-License-Identifier: GPL-3.0-or-later
# Shared steps of the end-to-end runs that print through the run's own print
# queue (scripts whose first lines say "# e2e: --print"; cmake/print_server.sh
# gives CUPS_SERVER, LURENA_PRINT_QUEUE and LURENA_PRINT_FILE).  Sourced as
#   source "$(dirname "$0")/../../common/tests/print_e2e.inc.sh"
# once the script has its work folder in $work and a fail() of its own.
if [ -z "${LURENA_PRINT_QUEUE:-}" ] || [ -z "${CUPS_SERVER:-}" ]; then
  echo "FAIL: no print queue of the run's own (the script needs '# e2e: --print')"
  exit 1
fi
queue=$LURENA_PRINT_QUEUE

# --- the queue ------------------------------------------------------------------
refuse_jobs() { cupsreject -r "prova" "$queue" || fail "cupsreject"; }
accept_jobs() { cupsaccept "$queue" || fail "cupsaccept"; }
# page_out NAME: waits up to 30 seconds for the queue to have written a whole
# job and moves it to $work/NAME.pdf (so that the next job's file is new).
page_out() {
  local f=$LURENA_PRINT_FILE
  for _ in $(seq 1 300); do
    if [ -s "$f" ] && tail -c 16 "$f" | grep -q '%%EOF'; then
      mv "$f" "$work/$1.pdf"
      return 0
    fi
    sleep 0.1
  done
  return 1
}
# Nothing came out of the queue (its jobs are made, or refused, before the
# program says anything: a second is plenty for one to be written).
no_page() {
  sleep 1
  [ ! -e "$LURENA_PRINT_FILE" ]
}
# page_size NAME: the first page's size in whole points, "W H".
page_size() { pdfinfo "$work/$1.pdf" | awk '/^Page size:/ { printf "%d %d\n", $3 + 0.5, $5 + 0.5 }'; }
# page_text NAME: the text of the job.
page_text() { pdftotext -layout "$work/$1.pdf" - 2>/dev/null; }
# page_png NAME DPI: the first page as the picture $work/NAME.png.
page_png() { pdftoppm -r "$2" -png -singlefile "$work/$1.pdf" "$work/$1"; }
# alike A B: two pictures look alike, each brought to 32 x 24 pixels (averaged)
# and compared: the root mean square difference under 8 % of the range.
alike() {
  local d
  convert "$1" -filter Box -resize '32x24!' "$work/alike-a.png" &&
    convert "$2" -filter Box -resize '32x24!' "$work/alike-b.png" || return 1
  d=$(compare -metric RMSE "$work/alike-a.png" "$work/alike-b.png" null: 2>&1 | sed -n 's/.*(\([0-9.e-]*\)).*/\1/p')
  [ -n "$d" ] || return 1
  if awk -v d="$d" 'BEGIN { exit !(d < 0.08) }'; then
    return 0
  fi
  echo "pictures differ by $d: $1, $2" >&2
  # kept for a look when the run keeps its pictures (LURENA_SHOTS)
  [ -n "${LURENA_SHOTS:-}" ] && cp "$1" "$2" "$LURENA_SHOTS/" 2>/dev/null
  return 1
}
# mm_px MM DPI: millimetres in pixels of a picture made at DPI.
mm_px() { awk -v m="$1" -v d="$2" 'BEGIN { printf "%d\n", m * d / 25.4 + 0.5 }'; }

# pause_server / resume_server: the run's own scheduler (and no other
# process) paused, as a print server that has hung, and let go on again
# (print_server.sh lets it go on at the end in any case).
pause_server() {
  [ "$(cat "/proc/$LURENA_PRINT_SERVER_PID/comm" 2>/dev/null)" = cupsd ] || fail "no scheduler of the run's own"
  kill -STOP "$LURENA_PRINT_SERVER_PID" || fail "the scheduler cannot be paused"
}
resume_server() { kill -CONT "$LURENA_PRINT_SERVER_PID" 2>/dev/null || true; }
# The message every program gives, after its own first line, when the print
# system does not answer.
no_answer="Il servizio di stampa del computer non risponde."

# --- message boxes -------------------------------------------------------------------
# What the program says: every message box it shows, one line each in the
# order shown, "title<TAB>text" with its line breaks written as "\n"
# (LURENA_MESSAGE_LOG: common/src/MessageLog.h).  Set before the program starts.
export LURENA_MESSAGE_LOG="$work/messages.log"
: > "$LURENA_MESSAGE_LOG"
# message N: waits up to 30 seconds for the N-th message box and prints it.
message() {
  local l
  for _ in $(seq 1 300); do
    l=$(sed -n "${1}p" "$LURENA_MESSAGE_LOG")
    [ -n "$l" ] && { echo "$l"; return 0; }
    sleep 0.1
  done
  return 1
}
# said N TITLE TEXT: the N-th message box has that title and text (line
# breaks as "\n"); else the run fails, showing every message.
# said_in SECONDS N TITLE TEXT: the same, shown within SECONDS from now.
said() {
  local l
  l=$(message "$1") || fail "no message $1 ($2: $3); messages: $(cat "$LURENA_MESSAGE_LOG")"
  [ "$l" = "$2"$'\t'"$3" ] || fail "message $1: '$l', not '$2: $3'"
}
said_in() {
  local start=$SECONDS
  said "$2" "$3" "$4"
  [ $((SECONDS - start)) -le "$1" ] || fail "message $2 after $((SECONDS - start)) s, not within $1 s"
}
# wait_active PATTERN [NOT]: waits up to 30 seconds for the active window to be
# named PATTERN (and not to be window NOT); prints its id.
wait_active() {
  local w
  for _ in $(seq 1 300); do
    w=$(xdotool getactivewindow 2>/dev/null || true)
    if [ -n "$w" ] && [ "$w" != "${2:-}" ] && xdotool getwindowname "$w" 2>/dev/null | grep -q -- "$1"; then
      echo "$w"
      return 0
    fi
    sleep 0.1
  done
  return 1
}
