#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Brolle end to end with one switch: the player's input mode is automatic
# scanning; the menu's highlight walks by itself from entry to entry, and the
# Space bar alone (pressed and released) chooses "esci", which saves the
# settings and ends the program.
set -euo pipefail
build="$1"
exe="$build/Brolle/Brolle"
work="$(mktemp -d)"
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
export HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run" XDG_DATA_HOME="$work/data"
export LC_ALL=C.UTF-8
unset LURENA_PROGRAM_DIR
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
root="$XDG_DATA_HOME/ImpostazioniProgrammiLurena"
cartella="$root/Brolle"
shots="${LURENA_SHOTS:-}"

fail() { echo "FAIL: $*"; [ -f "$work/log" ] && cat "$work/log"; exit 1; }
shot() { [ -n "$shots" ] && import -window root "$shots/$1.png" || true; }
wait_name() {
  for _ in $(seq 1 100); do
    w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1 || true)
    [ -n "$w" ] && { echo "$w"; return 0; }
    sleep 0.1
  done
  return 1
}
focus() { xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"; sleep 0.3; }

# The default player: input mode 2 (line 10), a step every 8 quarter seconds
# (line 11), the highlight pure red (line 46).
mkdir -p "$cartella/dati"
righe=(" 130 " " 100 " True False True Arial " 14 " True False " 2 " " 8 "
  FFFFCC sfondo sfondo sfondo sfondo 00FF00 verde verdi verde verdi FF0000 rosso rossi rossa rosse
  0000FF blu blu blu blu FFFF00 giallo gialli gialla gialle
  " 16777088 " minuscolo arial arial " 24 " "-2147483630 " "-2147483633 " True " 255 " " 16777215 "
  False True "{7EF71701-A92D-11d1-B17B-0020AFED142E}" Merlin)
[ "${#righe[@]}" -eq 50 ] || fail "fixture has ${#righe[@]} lines"
printf '%s\r\n' "${righe[@]}" > "$cartella/_predefinito.ini"
cp "$cartella/_predefinito.ini" "$work/atteso.ini"

"$exe" >"$work/log" 2>&1 &
pid=$!
splash=$(wait_name '^Brolle$') || fail "no splash"
sleep 0.8
eval "$(xdotool getwindowgeometry --shell "$splash")"
xdotool mousemove $((X + WIDTH * 4800 / 9600)) $((Y + HEIGHT * 6120 / 7200)) click 1
sleep 1.5
menu=$(xdotool search --onlyvisible --class Brolle | tail -1)
[ -n "$menu" ] || fail "no menu"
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
  import -window root -crop "1x1+$x+$y" -depth 8 txt:- 2>/dev/null | tail -1 | grep -o '#[0-9A-F]\{6\}' | head -1
}
rosso() { [ "$(angolo "$1" "$2")" = "#FF0000" ]; }
voce1=(1320 1560)
voce6=(5880 2880)

# The first step lands on entry 1 ("Uguale - diverso").
ok=
for _ in $(seq 1 60); do rosso "${voce1[@]}" && { ok=1; break; }; sleep 0.1; done
[ -n "$ok" ] || fail "entry 1 never highlighted (corner $(angolo "${voce1[@]}"))"
shot scansione_voce1
rosso "${voce6[@]}" && fail "two entries highlighted"
# ... and walks on to "esci".
ok=
for _ in $(seq 1 150); do rosso "${voce6[@]}" && { ok=1; break; }; sleep 0.1; done
[ -n "$ok" ] || fail "esci never highlighted"
rosso "${voce1[@]}" && fail "entry 1 still highlighted"
shot scansione_esci
# The switch: pressed and released.
xdotool key space
for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "the program did not end"
wait "$pid" || fail "exit status $?"
pid=
cmp "$cartella/_predefinito.ini" "$work/atteso.ini" || fail "settings file changed"
echo "ok"
