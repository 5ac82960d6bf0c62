# SPDX-License-Identifier: GPL-3.0-or-later
# Shared steps of Brolle's end-to-end runs, sourced by every e2e_*.sh of this
# folder as
#   source "$(dirname "$0")/brolle_e2e.inc.sh" "$1"
# with the build folder as its argument.  It sets nothing of the shell's
# options: each script keeps its own `set` line.  It gives the program (exe),
# a work folder removed at the end (work) with the program's home, settings
# and runtime folders in it, the players' folder (cartella), the screen's size
# (SW, SH) and the helpers below.  The program's pid goes in pid: it is killed
# at the end unless the script empties pid.
build="$1"
exe="$build/Brolle/Brolle"
work="$(mktemp -d)"
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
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
  [ -f "$work/log" ] && { echo "--- program log"; cat "$work/log"; }
  exit 1
}
# A picture of the screen, $shots/$1.png, when LURENA_SHOTS names a folder.
shot() { [ -n "$shots" ] && import -window root "$shots/$1.png" || true; }
source "$(dirname "${BASH_SOURCE[0]}")/../../common/tests/finestre.inc.sh"
# A check that may need a moment on a busy machine: "eventually [-t SECONDS]
# COMMAND...", tried until true for three seconds (or SECONDS).
eventually() {
  local n=30
  [ "$1" = -t ] && { n=$(($2 * 10)); shift 2; }
  for _ in $(seq 1 "$n"); do "$@" && return 0; sleep 0.1; done
  return 1
}
not() { ! "$@"; }
# Process $1 has ended.
ended() { ! kill -0 "$1" 2>/dev/null; }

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
# Starts the program (its output in $work/log) and waits for the splash.
avvia() {
  "$exe" >"$work/log" 2>&1 &
  pid=$!
  splash=$(visible_window '^Brolle$') || fail "no splash"
  sleep 0.8
}
# Clicks the splash's picture button (design 3840, 5520, 1920 x 1200 of 9600 x
# 7200 twips) and waits $1 seconds (1) for the menu.
inizia() {
  eval "$(xdotool getwindowgeometry --shell "$splash")"
  xdotool mousemove $((X + WIDTH * 4800 / 9600)) $((Y + HEIGHT * 6120 / 7200)) click 1
  sleep "${1:-1}"
}
# Prints the menu window (a failure goes to stderr: this is called as $(...)).
# A search can fail on its own when a window closes while xdotool walks the
# window tree (BadWindow): it is tried again for up to ten seconds.
menu_window() {
  local m=
  for _ in $(seq 1 100); do
    m=$(xdotool search --onlyvisible --class Brolle 2>/dev/null | tail -1 || true)
    [ -n "$m" ] && break
    sleep 0.1
  done
  [ -n "$m" ] || fail "no menu" >&2
  echo "$m"
}
# Clicks menu entry $1 (0..5: the left column's three, then the right
# column's) and waits for its window, named $2 (a pattern).
open_entry() {
  local m cy=(607 1927 3247) cx=(1830 4230)
  m=$(menu_window) || exit 1
  eval "$(xdotool getwindowgeometry --shell "$m")"
  xdotool mousemove $((X + WIDTH * ${cx[$1 / 3]} / 7200)) $((Y + 30 + (HEIGHT - 30) * ${cy[$1 % 3]} / 4080)) click 1
  visible_window "^$2\$" >/dev/null || fail "no window \"$2\""
  sleep 1.5
}
# From the menu: "Esercizi eseguiti" (its window in risultati; a picture $1
# when given).
apri_risultati() {
  local m
  m=$(menu_window) || exit 1
  focus "$m"
  # The menu bar: Alt, then right to "Esercizi eseguiti", Enter.
  xdotool key alt
  sleep 0.3
  xdotool key Right Return
  risultati=$(visible_window '^Esercizi eseguiti$') || fail "no results window"
  sleep 1
  if [ -n "${1:-}" ]; then shot "$1"; fi
  focus "$risultati"
}
# From the menu: "Esercizi eseguiti" (a picture $1 when given), "Salva" as
# "prova"; the file written is rpt.
salva_risultati() {
  apri_risultati "${1:-}"
  xdotool key alt+f
  sleep 0.4
  xdotool key Return          # Salva
  local dialogo
  dialogo=$(visible_window '^Salva$') || fail "no save dialog"
  focus "$dialogo"
  xdotool type --delay 30 "prova"
  xdotool key Return
  rpt="$cartella/dati/_predefinito/prova.rpt"
  eventually -t 5 test -f "$rpt" || fail "no results file: $(find "$root")"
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
click_twips() { xdotool mousemove "$(sx "$1")" "$(sy "$2")" click 1; sleep 0.5; }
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
    sleep 0.3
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
