# SPDX-License-Identifier: GPL-3.0-or-later
# Shared steps of Brolle's end-to-end runs, sourced by every e2e_*.sh of this
# folder as
#   source "$(dirname "$0")/brolle_e2e.inc.sh" "$1"
# with the build folder as its argument.  It sets nothing of the shell's
# options: each script keeps its own `set` line.  It gives the program (exe),
# a work folder removed at the end (work) with the program's home, settings
# and runtime folders in it, the players' folder (cartella), the screen's size
# (SW, SH) and the helpers below.  The program's pid goes in pid, a recorder's
# in rec, a sound server of the script's own in papid: each is ended at the end
# (the server resumed first, if it was paused) unless the script empties it.
build="$1"
exe="$build/Brolle/Brolle"
work="$(mktemp -d)"
pid=
rec=
papid=
trap '[ -n "$rec" ] && kill "$rec" 2>/dev/null
      [ -n "$papid" ] && { kill -CONT "$papid"; kill "$papid"; } 2>/dev/null
      [ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
export HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run" XDG_DATA_HOME="$work/data"
# Window titles and texts are matched the same way whatever the caller's locale.
export LANG=C.UTF-8 LC_ALL=C.UTF-8
unset LURENA_PROGRAM_DIR
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
root="$XDG_DATA_HOME/ImpostazioniProgrammiLurena"
cartella="$root/Brolle"
shots="${LURENA_SHOTS:-}"
read -r SW SH < <(xdotool getdisplaygeometry)

# --- failing, pictures, windows ------------------------------------------------
# Ends the run with the message, the sentences said and the program's output.
fail() {
  echo "FAIL: $*"
  shot fail
  [ -f "$work/speech.log" ] && { echo "--- speech log"; cat "$work/speech.log"; }
  [ -f "$work/scan.log" ] && { echo "--- scanning log (the end)"; tail -n 30 "$work/scan.log"; }
  [ -f "$work/log" ] && { echo "--- program log"; cat "$work/log"; }
  exit 1
}
# A picture of the screen, $shots/$1.png, when LURENA_SHOTS names a folder.
# What it shows is for people: half a second first lets the last changes
# settle on the screen (only when pictures are taken).
shot() { [ -n "$shots" ] && { sleep 0.5; import -window root "$shots/$1.png"; } || true; }
source "$(dirname "${BASH_SOURCE[0]}")/../../common/tests/finestre.inc.sh"
# A check that something did NOT happen has no event to wait for: it is made
# after this moment, long enough for the program to have taken the input.
a_moment() { sleep 1; }
# Alt alone: the menu bar takes the keys that follow once the program has
# taken the key's release, which nothing outside tells: a short moment.
menu_bar() { xdotool key alt; sleep 0.3; }
# Process $1 has ended.
ended() { ! kill -0 "$1" 2>/dev/null; }
# Window $1 covers the whole screen (as a program window does once it has
# filled it).
covers_screen() {
  local X= Y= WIDTH=0 HEIGHT=0 SCREEN= WINDOW=
  eval "$(xdotool getwindowgeometry --shell "$1" 2>/dev/null)"
  [ "$WIDTH" -eq "$SW" ] && [ "$HEIGHT" -eq "$SH" ]
}
# Window $1 holds the keyboard.
has_keyboard() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
# How many of the program's windows are shown (menus dropped down included).
program_windows() { windows_of "$pid"; }
# How many times a player has drawn a whole new movie and put it on the
# screen (the scene log's "Step onScreen" lines, each after its "Drawn").
drawn() {
  local c
  c=$(grep -c $'^Step\tonScreen' "${LURENA_SCENE_LOG:-/dev/null}" 2>/dev/null)
  echo "${c:-0}"
}

# --- the scanning log ------------------------------------------------------------------
# scan_open (before avvia): the program writes its scanning steps to
# $work/scan.log (LURENA_SCAN_LOG): "Evidenziato", "Premuto" or "Scelto", the
# window's object name and the choice, as each highlight is shown on the
# screen (the X server has drawn it), the switch pressed, a choice selected.  The run reads them in order as they come, with
# bash's own builtins (no process started while it waits), so the switch
# follows a step at once even on a busy machine.
scan_open() {
  export LURENA_SCAN_LOG="$work/scan.log"
  : >"$LURENA_SCAN_LOG"
  exec {scan_fd}<"$LURENA_SCAN_LOG"
  # A pipe nobody writes: reading it with a time limit is a sleep without a process.
  mkfifo "$work/pausa"
  exec {pausa_fd}<>"$work/pausa"
  scan_rest= scan_fresh= scan_ev= scan_win= scan_i= scan_more=
  declare -gA scan_shown=()
}
# Takes one line: its fields in scan_ev, scan_win, scan_i, the rest (the X
# server's times, the choice lit at a press and where) in scan_more;
# scan_shown[WINDOW] is the last choice shown lit; scan_fresh the time
# (microseconds) an "Evidenziato" line came, empty for any other line and for
# old ones.
scan_take() {
  scan_more=
  IFS=$'\t' read -r scan_ev scan_win scan_i scan_more <<<"$1"
  echo "$scan_ev $scan_win $scan_i" >>"$work/scan.seen"
  scan_fresh=
  if [ "$scan_ev" = Evidenziato ]; then
    scan_shown[$scan_win]=$scan_i
    [ -n "$2" ] && scan_fresh=${EPOCHREALTIME/./}
  fi
  return 0
}
# The next line of the log, waited for up to $1 seconds (60).
scan_next() {
  local n=$((${1:-60} * 20)) part
  while :; do
    if IFS= read -r part <&"$scan_fd"; then
      scan_take "$scan_rest$part" nuova
      scan_rest=
      return 0
    fi
    scan_rest+=$part # a line still being written
    n=$((n - 1))
    [ "$n" -gt 0 ] || return 1
    read -r -t 0.05 -u "$pausa_fd" _ || true
  done
}
# Waits (up to $1 seconds, 30) for a window other than the menu to light a
# choice: an exercise window that has done so takes input.
scan_exercise_lit() {
  until [ "$scan_ev" = Evidenziato ] && [ "$scan_win" != FormMenu ]; do
    scan_next "${1:-30}" || return 1
  done
}
# Takes every line written so far, as old ones (the highlight they tell of
# may have moved on since).
scan_drain() {
  local part
  while IFS= read -r part <&"$scan_fd"; do
    scan_take "$scan_rest$part" ""
    scan_rest=
  done
  scan_rest+=$part
}
# Waits for the line "$1 $2 $3" (event, window, choice; "" for any window or
# choice) within $4 seconds (60), reading on in order.
scan_wait() {
  local t=${4:-60} end=$((SECONDS + ${4:-60}))
  while scan_next "$t"; do
    [ "$scan_ev" = "$1" ] && { [ -z "$2" ] || [ "$scan_win" = "$2" ]; } && { [ -z "$3" ] || [ "$scan_i" = "$3" ]; } \
      && return 0
    t=$((end - SECONDS)); [ "$t" -gt 0 ] || return 1
  done
  return 1
}
# Waits until choice $2 of window $1 is drawn lit by a step that has just
# come (within $3 seconds, 60): at once when the last line, read less than
# half a second ago, was that step; otherwise the next such step.
scan_reach() {
  scan_drain
  [ -n "$scan_fresh" ] && [ "$scan_win" = "$1" ] && [ "$scan_i" = "$2" ] \
    && [ $(( ${EPOCHREALTIME/./} - scan_fresh )) -lt 500000 ] && return 0
  scan_wait Evidenziato "$1" "$2" "${3:-60}"
}
# The switch on window $1, pressed and released: the press must stop on the
# choice drawn lit when it was taken, and the release select it (its index in
# scan_i).  While the switch is down the highlight stands still: a check
# given as $2... runs then, with the choice as its last argument.
premi() {
  local win=$1; shift
  xdotool keydown space
  scan_wait Premuto "$win" "" || fail "$win: the switch's press was not taken"
  [ "$scan_i" = "${scan_shown[$win]:--1}" ] \
    || fail "$win: the switch was pressed on choice ${scan_shown[$win]:--1}, drawn lit, and stopped on $scan_i"
  local preso=$scan_i
  [ $# -eq 0 ] || "$@" "$preso"
  xdotool keyup space
  scan_wait Scelto "$win" "" || fail "$win: nothing selected by the switch"
  [ "$scan_i" = "$preso" ] || fail "$win: the switch stopped on $preso and selected $scan_i"
}

# --- the player's settings file --------------------------------------------------
# giocatore FILE [LINE=VALUE]...: writes the player's 50-line settings file
# (CR LF), the program's defaults but for the lines given, and makes the
# player's "dati" folder beside it.  Line 1 the speech speed, 4 the balloon,
# 10 the input mode (0 mouse, 2 automatic scanning, 3 arrow keys), 11 the
# scanning step in quarter seconds, 47 automatic change of level, 48 results
# kept, 49 the voice.
giocatore() {
  local file=$1 r
  shift
  local righe=(" 130 " " 100 " True False True Arial " 14 " True False " 0 " " 4 "
    FFFFCC sfondo sfondo sfondo sfondo 00FF00 verde verdi verde verdi FF0000 rosso rossi rossa rosse
    0000FF blu blu blu blu FFFF00 giallo gialli gialla gialle
    " 16777088 " minuscolo arial arial " 24 " "-2147483630 " "-2147483633 " True " 255 " " 16777215 "
    False True "{7EF71701-A92D-11d1-B17B-0020AFED142E}" Merlin)
  for r in "$@"; do
    [[ "$r" =~ ^([1-9][0-9]?)=(.*)$ ]] && [ "${BASH_REMATCH[1]}" -le 50 ] || fail "giocatore: no line in '$r'"
    righe[BASH_REMATCH[1]-1]=${BASH_REMATCH[2]}
  done
  [ "${#righe[@]}" -eq 50 ] || fail "settings file of ${#righe[@]} lines"
  mkdir -p "$(dirname "$file")/dati"
  printf '%s\r\n' "${righe[@]}" > "$file"
}

# --- the splash and the menu ---------------------------------------------------------
# How long a window may take to fill the screen, take the keyboard and be
# drawn, each: seconds on a quiet machine, more than half a minute beside a
# second whole suite and its busy loops; the fault these waits catch is a
# window that never does.
apre=120
# Starts the program (its output in $work/log) and waits for the splash to
# fill the screen.  The scene log is $work/scene.log unless the script names
# another: the windows that open tell there when they are drawn.
avvia() {
  export LURENA_SCENE_LOG="${LURENA_SCENE_LOG:-$work/scene.log}"
  "$exe" >"$work/log" 2>&1 &
  pid=$!
  splash=$(visible_window '^Brolle$') || fail "no splash"
  eventually -t "$apre" covers_screen "$splash" || fail "the splash does not fill the screen"
}
# Clicks the splash's picture button (design 3840, 5520, 1920 x 1200 of 9600 x
# 7200 twips) and waits for the menu: the splash gone, the menu filling the
# screen and holding the keyboard (up to $apre seconds each; an argument,
# once the seconds to wait, is not needed any more).
inizia() {
  eval "$(xdotool getwindowgeometry --shell "$splash")"
  xdotool mousemove $((X + WIDTH * 4800 / 9600)) $((Y + HEIGHT * 6120 / 7200)) click 1
  eventually -t "$apre" not xdotool search --onlyvisible --name '^Brolle$' >/dev/null || fail "the splash stays"
  local m
  m=$(menu_window) || exit 1
  eventually -t "$apre" covers_screen "$m" || fail "the menu does not fill the screen"
  eventually -t "$apre" has_keyboard "$m" || fail "the menu does not take the keyboard"
}
# Prints the menu window (a failure goes to stderr: this is called as $(...)),
# once the splash, a window of the same class, has gone (on a busy machine it
# may still be there when the menu shows).  A search can fail on its own when
# a window closes while xdotool walks the window tree (BadWindow): it is
# tried again, for up to $apre seconds in all.
menu_window() {
  local m=
  eventually -t "$apre" not xdotool search --onlyvisible --name '^Brolle$' >/dev/null || fail "the splash stays" >&2
  for _ in $(seq 1 $((apre * 10))); do
    m=$(xdotool search --onlyvisible --class Brolle 2>/dev/null | tail -1 || true)
    [ -n "$m" ] && break
    sleep 0.1
  done
  [ -n "$m" ] || fail "no menu" >&2
  echo "$m"
}
# Clicks menu entry $1 (0..5: the left column's three, then the right
# column's) and waits for its window, named $2 (a pattern): shown, filling
# the screen, holding the keyboard and its movie drawn.
open_entry() {
  local m w n cy=(607 1927 3247) cx=(1830 4230)
  m=$(menu_window) || exit 1
  n=$(drawn)
  eval "$(xdotool getwindowgeometry --shell "$m")"
  xdotool mousemove $((X + WIDTH * ${cx[$1 / 3]} / 7200)) $((Y + 30 + (HEIGHT - 30) * ${cy[$1 % 3]} / 4080)) click 1
  w=$(visible_window "^$2\$") || fail "no window \"$2\""
  eventually -t "$apre" covers_screen "$w" || fail "\"$2\" does not fill the screen"
  eventually -t "$apre" has_keyboard "$w" || fail "\"$2\" does not take the keyboard"
  eventually -t "$apre" test "$(drawn)" -gt "$n" || fail "\"$2\" was not drawn"
}
# From the menu: "Esercizi eseguiti" (its window in risultati; a picture $1
# when given).
apri_risultati() {
  local m tentativo
  # The pointer off the menu's pictures: a move between Alt's press and its
  # release takes the menu bar out of keyboard mode.
  xdotool mousemove "$SW" "$SH"
  for tentativo in 1 2 3; do
    m=$(menu_window) || exit 1
    focus "$m"
    # The menu bar: Alt, then right to "Esercizi eseguiti", Enter.
    menu_bar
    xdotool key Right Return
    eventually -t 10 shown_name '^Esercizi eseguiti$' && break
    # On a busy computer the program may still be coming back to the menu
    # and miss the keys: the menu bar left, and the keys again.
    echo "Esercizi eseguiti: not opened by the keys (attempt $tentativo)"
    xdotool key Escape
  done
  risultati=$(visible_window '^Esercizi eseguiti$') || fail "no results window"
  eventually -t 30 has_keyboard "$risultati" || fail "the results window does not take the keyboard"
  if [ -n "${1:-}" ]; then shot "$1"; fi
  focus "$risultati"
}
# From the menu: "Esercizi eseguiti" (a picture $1 when given), "Salva" as
# "prova"; the file written is rpt.
salva_risultati() {
  apri_risultati "${1:-}"
  local n
  n=$(program_windows)
  xdotool key alt+f
  eventually -t 30 test "$(program_windows)" -gt "$n" || fail "the menu \"File\" did not drop down"
  xdotool key Return          # Salva
  local dialogo
  dialogo=$(visible_window '^Salva$') || fail "no save dialog"
  focus "$dialogo"
  xdotool type --delay 30 "prova"
  xdotool key Return
  rpt="$cartella/dati/_predefinito/prova.rpt"
  eventually -t 30 test -f "$rpt" || fail "no results file: $(find "$root")"
}

# --- the exercise windows ---------------------------------------------------------------
# An exercise window fills the screen below the menu bar (mb) and above the
# status bar (sb); design W x H twips (8265 x 6075 unless the script says
# "design W H").  sx, sy: a design point on the screen.
mb=19; sb=33
DW=8265; DH=6075
design() { DW=$1; DH=$2; }
sx() { echo $(($1 * SW / DW)); }
sy() { echo $((mb + $1 * (SH - mb - sb) / DH)); }
# The caller waits for what the click makes happen.
click_twips() { xdotool mousemove "$(sx "$1")" "$(sy "$2")" click 1; }
# The colour (#RRGGBB) of the screen at $1, $2 (pixels).
screen_pixel() {
  import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | tail -1 | grep -o '#[0-9A-F]\{6\}' | head -1
}
pixel() { screen_pixel "$(sx "$1")" "$(sy "$2")"; } # the colour at a design point
# The background shows at a design point.
shown() { [ "$(pixel "$1" "$2")" = "#FFFFCC" ]; }

# --- cups and clues (the scene and speech logs in $work) -----------------------------
# Every cup pushed so far, one line each: its seven clues, "|" between.
cup_clues() {
  awk -F'\t' '
    $1 == "SetVariable" && $2 == "TestoColore.QualeColore" { c = $3 }
    $1 == "TSetProperty" { v[$2] = $4 }
    $1 == "TSetProperty" && $2 == "stelline" {
      col = c == "00FF00" ? "verde" : c == "FF0000" ? "rossa" : c == "0000FF" ? "blu" : "gialla"
      d = v["stelline"] == 1 ? "Sulla brolla sono disegnate stelline" : v["pallini"] == 1 ? "Sulla brolla sono disegnati pallini" : "Sulla brolla non ci sono disegni"
      print (v["piattino"] ? "C'\''è il piattino" : "Non c'\''è il piattino") "|La brolla è " col "|" \
        (v["latte"] ? "Nella brolla c'\''è del latte" : "Nella brolla non c'\''è latte") "|" \
        (v["manico"] ? "La brolla ha il manico" : "La brolla non ha il manico") "|" \
        (v["biscotto"] ? "Vicino alla brolla c'\''è un biscotto" : "Non ci sono biscotti") "|" \
        (v["cucchiaino"] ? "Nella brolla c'\''è un cucchiaino" : "Nella brolla non c'\''è il cucchiaino") "|" d
    }' "$work/scene.log"
}
ncups() { cup_clues | wc -l; }
cups_are() { [ "$(ncups)" -eq "$1" ]; }
said() { [ -f "$work/speech.log" ] && cut -f1 "$work/speech.log" || true; }
# Clicks the seven clue pictures; prints the index of the one cup (of the
# last $1 pushed) that has every clue spoken.
described() {
  local before clues
  before=$(said | wc -l)
  for i in 0 1 2 3 4 5 6; do
    click_twips $((5400 + 390 * i + 190)) 3670
    for _ in $(seq 1 100); do [ "$(said | wc -l)" -gt $((before + i)) ] && break; sleep 0.1; done
  done
  xdotool mousemove "$SW" "$SH"
  # The clues said since (the reader may add some of its own), each once.
  clues=$(said | tail -n +$((before + 1)) | grep -v '^$' | sort -u | paste -sd'|')
  local found=() k=0
  while IFS= read -r line; do
    [ "$(echo "$line" | tr '|' '\n' | sort | paste -sd'|')" = "$clues" ] && found+=("$k")
    k=$((k + 1))
  done < <(cup_clues | tail -"$1")
  [ "${#found[@]}" -eq 1 ] || fail "described cup: ${#found[@]} candidates for '$clues'" >&2
  echo "${found[0]}"
}
# The clue a level-1 "Insiemi" sentence asks of the cup, in the words of cup_clues.
wanted() {
  local f
  f=$(echo "$1" | tr 'A-Z' 'a-z' | sed 's/ *\.$//')
  case "$f" in
    "c'è il piattino") echo "C'è il piattino" ;;
    "la brolla è piena di latte") echo "Nella brolla c'è del latte" ;;
    "la brolla ha il manico") echo "La brolla ha il manico" ;;
    "c'è un biscotto") echo "Vicino alla brolla c'è un biscotto" ;;
    "c'è il cucchiaino") echo "Nella brolla c'è un cucchiaino" ;;
    "sulla brolla non ci sono disegni") echo "Sulla brolla non ci sono disegni" ;;
    "sulla brolla sono disegnati pallini") echo "Sulla brolla sono disegnati pallini" ;;
    "sulla brolla sono disegnate stelline") echo "Sulla brolla sono disegnate stelline" ;;
    "la brolla è "*) echo "La brolla è ${f#la brolla è }" ;;
    *) fail "unknown sentence '$1'" ;;
  esac
}
# "Insiemi": a cup shows in set $1 (0 yes, 1 no), place $2 (0..9).
place_shown() {
  shown $((240 + 4080 * $1 + 720 * ($2 % 5) + 60)) $(( $2 < 5 ? 420 : 1380 ))
}
