#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# e2e: --sound --wm
# Zembrini under a window manager (openbox), as on a classroom PC: every
# window fills the screen the same way whichever way it is reached (the
# splash; the menu at its first show, after the about box's "Chiudi", after an
# exercise's "&Esci" and after a message box; the exercise window): the whole
# screen, no frame, no title bar, held full screen by the window manager.
source "$(dirname "$0")/e2e_forms.inc" "$1"
source "$(dirname "$0")/../../common/tests/finestre_wm.inc.sh"
SHOTS="${LURENA_SHOTS:-}"

fail() { echo "FAIL: $*"; [ -f "$WORK/log" ] && cat "$WORK/log"; exit 1; }
# A picture of the screen for people, once the window has had a moment to
# settle (no pause when no pictures are taken).
shot() { [ -n "$SHOTS" ] && { sleep 0.5; import -window root "$SHOTS/zembrini_$1.png"; } || true; }
# Window $1 (named $2 in messages) is full screen, or becomes so shortly.
is_full() {
  settles full_screen "$1" || fail "$2 not full screen: $(describe "$1")"
  echo "$2: full screen"
}
# Clicks design point $2, $3 of window $1, whose client area is $4 x $5 twips
# below a menu bar of $6 pixels.
click_design() {
  local x y w h
  read -r x y w h < <(inner_of "$1")
  xdotool mousemove $((x + w * $2 / $4)) $((y + $6 + (h - $6) * $3 / $5)) click 1
}
# Chooses "Informazioni" > "about" in the menu's menu bar (the first menu).
about() {
  local menus
  focus "$1"
  menus=$(windows_of "$PID")
  xdotool key alt Return
  eventually -t 30 more_windows_of "$PID" "$menus" || fail "the menu did not open"
  xdotool key Down Return
}
# The visible window named $1 that is smaller than the screen (a message box).
small_window() {
  local w
  for w in $(xdotool search --onlyvisible --name "$1" 2>/dev/null); do
    [ "$(inner_of "$w" | cut -d' ' -f3)" -lt "$SCREEN_W" ] && { echo "$w"; return 0; }
  done
  return 1
}
MB=25 # the menu bar's height

# --- the splash, the menu, the about box and back, an exercise and back.
"$PROG" > "$WORK/log" 2>&1 &
PID=$!
splash=$(visible_window '^Zembrini$') || fail "no splash"
is_full "$splash" "splash"
shot splash
xdotool key --window "$splash" alt+a
menu=$(visible_window 'scegli un gioco') || fail "no menu"
is_full "$menu" "menu, first show"
shot menu
about "$menu"
info=$(visible_window '^Informazioni su Zembrini$') || fail "no about box"
is_full "$info" "about box"
shot about
# "Chiudi" (design 5640, 5280, 2655 x 975 of 8535 x 6420 twips).
click_design "$info" $((5640 + 1327)) $((5280 + 487)) 8535 6420 0
menu=$(visible_window 'scegli un gioco') || fail "no menu after the about box"
is_full "$menu" "menu after the about box"
# Entry 0, the three houses (label at 1320, 240, 1260 x 795 of 7695 x 4080).
click_design "$menu" $((1320 + 630)) $((240 + 400)) 7695 4080 $MB
house=$(visible_window 'Le tre case') || fail "no exercise window"
is_full "$house" "exercise window"
shot esercizio
focus "$house"
xdotool key alt+e
menu=$(visible_window 'scegli un gioco') || fail "no menu after the exercise"
is_full "$menu" "menu after the exercise"
# The window manager closes the menu: the program ends.
wm_close "$menu"
timeout 20 tail --pid="$PID" -f /dev/null || fail "the program did not end"
PID=

# --- without language files the menu shows a message box at every loading:
# after it, the menu is full screen all the same.
mkdir -p "$WORK/program"
cp -r "$BUILD/Zembrini/." "$WORK/program/"
rm -f "$WORK/program/"*.lng
export LURENA_PROGRAM_DIR="$WORK/program"
"$PROG" > "$WORK/log" 2>&1 &
PID=$!
splash=$(visible_window '^Zembrini$') || fail "no splash (no language)"
focus "$splash"
xdotool key --window "$splash" alt+a
box=$(settles -t 20 small_window '^Zembrini$') || fail "no message box about the language files"
shot messaggio
focus "$box"
xdotool key Return
settles not small_window '^Zembrini$' || fail "the message box stayed"
menu=$(visible_window '^Zembrini$') || fail "no menu after the message box"
is_full "$menu" "menu after the message box"
shot menu_dopo_messaggio
wm_close "$menu"
timeout 20 tail --pid="$PID" -f /dev/null || fail "the program did not end"
PID=
echo ok
