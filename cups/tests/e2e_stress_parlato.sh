#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# e2e: --sound
# Brolle with a sound server, played fast: in each of the six exercise windows
# at least 20 quick rounds of answers, "next" and level changes by the keys,
# each new sentence or clue cutting the one being said, and the window left
# with "Esci" while it speaks.  The program is alive at the end, every window
# wrote its rows, and the sound server heard the voice (its monitor recorded).
set -euo pipefail
source "$(dirname "$0")/brolle_e2e.inc.sh" "$1"
export LURENA_SEED=7 LURENA_SPEECH_LOG="$work/speech.log" LURENA_RESULTS_LOG="$work/results.log"
rec=
trap '[ -n "$rec" ] && kill "$rec" 2>/dev/null; [ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT

# The default player: speech, balloon and sounds on, the mouse, levels chosen
# from the menu (F1..).
giocatore "$cartella/_predefinito.ini"
parec -d aula.monitor --raw --format=s16le --rate=8000 --channels=1 >"$work/voce.raw" 2>>"$work/log" &
rec=$!

alive() { kill -0 "$pid" 2>/dev/null || fail "the program ended ($1)"; }
# A click with no pause: the child does not wait for the voice.
tocca() { xdotool mousemove "$(sx "$1")" "$(sy "$2")" click 1; sleep 0.15; }
livello() { xdotool key "F$1"; sleep 0.15; }
rows() { awk -F'\t' -v t="$1" '$1 == t { on = 1 } $1 != t && $1 != "" { on = 0 } on' "$LURENA_RESULTS_LOG"; }
said() { [ -f "$LURENA_SPEECH_LOG" ] && wc -l <"$LURENA_SPEECH_LOG" || echo 0; }

# Cup centres of "Elimina gli intrusi" and "Indovina chi?" at level $1.
centri() {
  case $1 in
  1) echo "1267 2227 3787 2227" ;;
  2) echo "1147 1387 3547 1387 1147 4027 3547 4027" ;;
  3) echo "907 1207 2587 1207 4267 1207 907 3847 2587 3847 4267 3847" ;;
  4) echo "907 967 2587 967 4147 967 907 2767 2587 2767 4147 2767 907 4567 2587 4567 4147 4567" ;;
  *) echo "727 907 2047 907 3367 907 4687 907 727 2707 2047 2707 3367 2707 4687 2707 727 4507 2047 4507" ;;
  esac
}

# Plays window $1 (menu entry), titled $2, with top level $3: round N answers
# (gioca_<entry> N L), then every third round a level key.
gioca() {
  local voce=$1 titolo=$2 top=$3 n l=1 prima
  open_entry "$voce" "$titolo"
  focus "$(visible_window "$titolo")"
  prima=$(said)
  for n in $(seq 1 24); do
    "gioca_$voce" "$n" "$l"
    if [ $((n % 3)) -eq 0 ]; then
      l=$(( l % top + 1 ))
      livello "$l"
    fi
    alive "$titolo, round $n"
  done
  # Out while the character speaks.
  xdotool key alt+e
  eventually -t 10 not xdotool search --onlyvisible --name "^$titolo\$" || fail "$titolo still open"
  alive "$titolo, Esci"
  local r
  r=$(rows "${titolo//\\/}")
  [ "$(echo "$r" | grep -c .)" -ge 9 ] || fail "$titolo: rows $r"
  [ "$(said)" -ge $((prima + 8)) ] || fail "$titolo: only $(( $(said) - prima )) sentences said"
  echo "${titolo//\\/}: $(echo "$r" | grep -c .) rows, $(( $(said) - prima )) sentences said"
}

# Vero - falso, Uguale - Diverso: both answers and "next".
gioca_0() { tocca 10200 2550; tocca 10200 4250; tocca 10200 5950; }
gioca_1() { gioca_0; }
# Trova le differenze: a drawing, the instruction read again ("Ripeti"),
# another drawing, the new exercise.
gioca_2() { tocca $((910 + 1250 * ($1 % 7))) 7650; tocca 9760 7650; tocca $((910 + 1250 * (($1 + 3) % 7))) 7650; tocca 11060 7650; }
# Insiemi: "yes", "no", "next".
gioca_3() { tocca 1987 3067; tocca 6067 3067; tocca 7507 4987; }
# Elimina gli intrusi, Indovina chi?: a clue read, two cups, "next".
gioca_4() {
  local c
  read -r -a c <<<"$(centri "$2")"
  local k=$(( ($1 * 2) % (${#c[@]} / 2) ))
  tocca $((5400 + 390 * ($1 % 7) + 190)) 3670
  tocca "${c[$((2 * k))]}" "${c[$((2 * k + 1))]}"
  k=$(( (k + 1) % (${#c[@]} / 2) ))
  tocca "${c[$((2 * k))]}" "${c[$((2 * k + 1))]}"
  tocca 7507 5047
}
gioca_5() { gioca_4 "$@"; }

avvia
inizia 1.5
xdotool mousemove "$SW" "$SH"
design 12000 8400
gioca 0 "Vero - falso" 6
gioca 1 "Uguale - Diverso" 3
gioca 2 "Trova le differenze" 4
design 8265 6075
gioca 3 "Insiemi" 4
gioca 4 "Elimina gli intrusi" 5
gioca 5 'Indovina chi\?' 5
alive "the end"
sleep 3
kill -INT "$rec"; wait "$rec" 2>/dev/null || true; rec=
# The voice was heard: seconds of sound in the recording.
loud=$(python3 - "$work/voce.raw" <<'PY'
import array, sys
data = open(sys.argv[1], 'rb').read()
a = array.array('h'); a.frombytes(data[:len(data) // 2 * 2])
f = 160
print(sum(1 for i in range(0, len(a) - f + 1, f) if (sum(x * x for x in a[i:i + f]) / f) ** 0.5 > 150) * 20 // 1000)
PY
)
echo "sound recorded: $loud s"
[ "$loud" -ge 10 ] || fail "only $loud s of sound recorded"
echo "ok"
