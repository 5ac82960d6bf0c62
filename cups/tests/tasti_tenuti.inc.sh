# SPDX-License-Identifier: GPL-3.0-or-later
# Shared steps of the end-to-end runs with held keys (e2e_tasti_tenuti*.sh),
# sourced after brolle_e2e.inc.sh.  A key is held as a switch user holds it:
# pressed, 3 seconds, released, while the X server's auto-repeat runs.  What it
# did is read from the windows that opened and from the results rows (each
# exercise left by "Esci" writes its level, right and wrong answers).  The
# scanning log tells when a key's release was taken.
export LURENA_SEED=5 LURENA_RESULTS_LOG="$work/results.log" LURENA_SPEECH_LOG="$work/speech.log"
scan_open

# tieni KEY [EVENT]: KEY held down for 3 seconds, then released; on once the
# scanning log has the EVENT ("Evidenziato", "Scelto") the release makes.  A
# key that must do nothing has no event: then a fixed moment for it to act.
tieni() {
  scan_drain
  xdotool keydown "$1"; sleep 3; xdotool keyup "$1"
  if [ -n "${2:-}" ]; then
    scan_wait "$2" "" "" 30 || fail "mode $modo: held $1 made no \"$2\""
  else
    sleep 0.8
  fi
}
# What a key must not do (open a window) has no event: a fixed moment,
# after the event the key did make.
niente() { sleep 0.8; }
# The visible window named $1 (a pattern) is there.
aperta() { xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
# The exercise windows' titles, by menu entry.
titoli=("Vero - falso" "Uguale - Diverso" "Trova le differenze" "Insiemi" "Elimina gli intrusi" "Indovina chi\\?")
# Which of them are open, as their entry numbers.
aperte() {
  local i out=()
  for i in 0 1 2 3 4 5; do aperta "${titoli[$i]}" && out+=("$i"); done
  echo "${out[*]:-}"
}
# Exercise window $1 (its entry) is the only one open.
solo_aperta() { [ "$(aperte)" = "$1" ]; }
# Results rows of exercise $1 (its title; the rows after it have none).
righe() { awk -F'\t' -v t="$1" '$1 == t { on = 1 } $1 != t && $1 != "" { on = 0 } on' "$LURENA_RESULTS_LOG" 2>/dev/null || true; }
# The answers (right + wrong) of the last row of exercise $1.
risposte() { righe "$1" | tail -1 | awk -F'\t' '{ print $3 + $4 }'; }

# Starts the program for a player in input mode $1 (scanning step $2 quarter
# seconds, 4 unless given) and waits for the menu, which gets the keyboard.
avvia_modo() {
  giocatore "$cartella/_predefinito.ini" 10=" $1 " 11=" ${2:-4} "
  : >"$LURENA_RESULTS_LOG"
  scan_drain
  avvia
  inizia 1.5
  xdotool mousemove "$SW" "$SH"
  menu=$(menu_window) || exit 1
  focus "$menu"
  # Stepping by keys, the menu lights its first entry at once.
  if [ "$1" = 1 ] || [ "$1" = 3 ]; then
    scan_wait Evidenziato FormMenu "" 30 || fail "mode $1: nothing lit in the menu"
  fi
}
# Waits for exercise window $1 (its entry) to be the only one open and to
# light its first choice, then gives it the keyboard.
in_esercizio() {
  local w
  w=$(visible_window "${titoli[$1]}") || fail "mode $modo: \"${titoli[$1]}\" did not open (open: $(aperte))"
  scan_exercise_lit || fail "mode $modo: \"${titoli[$1]}\" lit no choice"
  niente # no second window
  # A window search can miss a window while another one is going away (the
  # X server's list changes under it): it is asked again for a while, and
  # what it says the first time is told.  A second window stays open.
  local first
  first=$(aperte)
  [ "$first" = "$1" ] || eventually -t 5 solo_aperta "$1" ||
    fail "mode $modo: windows open: $first, then $(aperte), not only $1"
  focus "$w"
}
# "Esci" of the exercise window (its menu bar), back to the menu.
esci() {
  xdotool key alt+e
  eventually -t 10 not aperta "${titoli[$1]}" || fail "mode $modo: \"${titoli[$1]}\" still open"
  menu=$(menu_window) || exit 1
  focus "$menu"
}
fine() { kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true; pid=; }

# --- one input mode: the menu, then an exercise ---------------------------------------
prova_modo() {
  modo=$1
  case $modo in
  0)
    # The mouse's mode: held keys do nothing in the menu ...
    avvia_modo 0
    tieni space; tieni Return; tieni Right
    [ -z "$(aperte)" ] || fail "mode 0: keys opened $(aperte)"
    kill -0 "$pid" || fail "mode 0: the program ended"
    # ... nor on the answer buttons, also after a click on one of them; a
    # held level key changes the level once.
    open_entry 0 "${titoli[0]}"
    focus "$(visible_window "${titoli[0]}")"
    design 12000 8400
    click_twips 10200 2550 # "Vero": one answer
    tieni space; tieni Return; tieni KP_Enter
    tieni F2
    esci 0
    local r
    r=$(righe "${titoli[0]}")
    [ "$(echo "$r" | wc -l)" -eq 2 ] || fail "mode 0: rows after one held F2: $r"
    [ "$(echo "$r" | head -1 | awk -F'\t' '{ print $2, $3 + $4 }')" = "1 1" ] || fail "mode 0: keys answered: $r"
    [ "$(echo "$r" | tail -1 | awk -F'\t' '{ print $2, $3 + $4 }')" = "2 0" ] || fail "mode 0: level 2 row: $r"
    ;;
  1)
    # Manual scanning: a held Space is one step, a held Enter one selection,
    # on the release.
    avvia_modo 1
    tieni space Evidenziato      # entry 1
    niente
    [ -z "$(aperte)" ] || fail "mode 1: a step opened $(aperte)"
    tieni space Evidenziato      # entry 2
    tieni Return Scelto
    in_esercizio 2
    tieni Return Scelto          # one drawing chosen
    tieni space                  # a step, if any choice is left to step to
    esci 2
    [ "$(risposte "${titoli[2]}")" = 1 ] || fail "mode 1: answers after one held Enter: $(righe "${titoli[2]}")"
    ;;
  3)
    # The arrow keys: the same with Right and Left.
    avvia_modo 3
    tieni Right Evidenziato      # entry 1
    niente
    [ -z "$(aperte)" ] || fail "mode 3: a step opened $(aperte)"
    tieni Right Evidenziato      # entry 2
    tieni Left Evidenziato       # entry 1
    tieni Return Scelto
    in_esercizio 1
    tieni Return Scelto          # one answer
    tieni Right                  # a step, if any choice is left to step to
    esci 1
    [ "$(risposte "${titoli[1]}")" = 1 ] || fail "mode 3: answers after one held Enter: $(righe "${titoli[1]}")"
    ;;
  2)
    # Automatic scanning, a step every 15 s: Space released before the first
    # step starts entry 0; in the exercise Space selects the first answer.
    avvia_modo 2 60
    tieni space Scelto
    in_esercizio 0
    tieni space Scelto
    esci 0
    [ "$(risposte "${titoli[0]}")" = 1 ] || fail "mode 2: answers after one held Space: $(righe "${titoli[0]}")"
    ;;
  esac
  kill -0 "$pid" || fail "mode $modo: the program ended"
  fine
  echo "mode $modo: ok"
}

# --- busy processors ---------------------------------------------------------------------
source "$(dirname "${BASH_SOURCE[0]}")/../../cmake/busy_loops.inc.sh"
occupa() { busy_loops "$(nproc)" || fail "no busy loops"; }
libera() { busy_loops_end; }
trap 'libera; [ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
