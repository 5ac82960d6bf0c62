#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# e2e: --wm
# Numbolario under a window manager (openbox), as on a classroom PC: the start
# window and the list window open maximised; given back as normal windows
# (the title bar's button), each lies wholly on the available screen, frame
# and title bar included, at the size it was designed.
set -euo pipefail
# Window titles and texts are matched the same way whatever the caller's locale.
export LC_ALL=C.UTF-8
build="$1"
exe="$build/Numbolario/Numbolario"
work="$(mktemp -d)"
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
export HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
source "$(dirname "$0")/../../common/tests/finestre_wm.inc.sh"
source "$(dirname "$0")/attese.inc.sh"
cd "$work"
shots="${LURENA_SHOTS:-}"

fail() { echo "FAIL: $*"; [ -f "$work/log" ] && cat "$work/log"; exit 1; }
# A picture of the screen for people, once the window has had a moment to
# settle (no pause when no pictures are taken).
shot() { [ -n "$shots" ] && { sleep 0.5; import -window root "$shots/numbolario_$1.png"; } || true; }
# Window $1 lies on the available screen, smaller than it.
restored_on_screen() {
  local x y w h
  on_screen "$1" || return 1
  read -r x y w h < <(outer_of "$1")
  [ "$w" -lt "$AREA_W" ] && [ "$h" -lt "$AREA_H" ]
}
# Window $1 (called $2) opens maximised; given back as a normal window it
# lies on the available screen, smaller than it.
maximised_then_restored() {
  settles maximised "$1" || fail "$2 not maximised: $(describe "$1")"
  on_screen "$1" || fail "$2 maximised off the screen: $(describe "$1")"
  restore "$1"
  settles not maximised "$1" || fail "$2 still maximised: $(describe "$1")"
  # The window manager gives the window its normal size and place after
  # dropping the state: both looked at until they hold together.
  settles -t 30 restored_on_screen "$1" || {
    on_screen "$1" || fail "$2 restored off the screen: $(describe "$1")"
    fail "$2 restored as large as the screen: $(describe "$1")"
  }
  echo "$2: maximised, restored on the screen ($(outer_of "$1"))"
}

"$exe" >"$work/log" 2>&1 &
pid=$!
win=$(visible_window "^Le Numbole") || fail "no start window"
settles -t 30 maximised "$win" || fail "start window not maximised: $(describe "$win")"

# The list window: a name, table 7, "pronti, attenti ... VIA!".
focus "$win"
xdotool key alt+c                      # Chi sei
focus "$(visible_window "^Chi Sei")"
xdotool type --delay 30 "Giulia"
xdotool key Return
focus "$(visible_window "^Numbolario")"
xdotool key Return                     # "Ciao Giulia!"
closed "^Numbolario" || fail "the greeting stayed"
focus "$win"
# Table 7: its button lies right of the centre of the window, near the top.
read -r x y w h < <(inner_of "$win")
xdotool mousemove $((x + w / 2 + 29)) $((y + h / 2 - 92)) click 1
xdotool key alt+v                      # pronti, attenti ... VIA!
list=$(visible_window "BUON LAVORO") || fail "no list window"
shot lista
maximised_then_restored "$list" "list window"
shot lista_ripristinata
# Closed by the window manager (as its close box does): back to the start
# window, which is then given back as a normal window too.
wm_close "$list"
settles not xdotool search --onlyvisible --name "BUON LAVORO" >/dev/null || fail "the list window stayed"
maximised_then_restored "$win" "start window"
shot inizio_ripristinata
echo ok
