# SPDX-License-Identifier: GPL-3.0-or-later
# What the window manager made of a program's windows, for the end-to-end runs
# under one (scripts that say "# e2e: --wm" in their first lines).  Sourced as
#   source "$(dirname "$0")/../../common/tests/finestre_wm.inc.sh"
# Gives the screen's size (SCREEN_W, SCREEN_H), the available screen (the
# window manager's work area: AREA_X, AREA_Y, AREA_W, AREA_H) and the helpers
# below; a window is named by its X id as xdotool prints it.

read -r SCREEN_W SCREEN_H < <(xdotool getdisplaygeometry)
read -r AREA_X AREA_Y AREA_W AREA_H < <(xprop -root _NET_WORKAREA 2>/dev/null | sed -n 's/.*= *//p' | tr -d ',' | cut -d' ' -f1-4)
if [ -z "${AREA_H:-}" ]; then
  AREA_X=0 AREA_Y=0 AREA_W=$SCREEN_W AREA_H=$SCREEN_H
fi

source "$(dirname "${BASH_SOURCE[0]}")/finestre.inc.sh"

# The window's own rectangle on the screen: "X Y WIDTH HEIGHT".
inner_of() {
  xwininfo -id "$1" 2>/dev/null | awk '
    /Absolute upper-left X:/ { x = $NF } /Absolute upper-left Y:/ { y = $NF }
    /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF }
    END { print x, y, w, h }'
}
# The frame the window manager draws around it: "LEFT RIGHT TOP BOTTOM"
# ("0 0 0 0" when it draws none).
extents_of() {
  local e
  e=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ',')
  echo "${e:-0 0 0 0}"
}
# The window with its frame: "X Y WIDTH HEIGHT".
outer_of() {
  local x y w h l r t b
  read -r x y w h < <(inner_of "$1")
  read -r l r t b < <(extents_of "$1")
  echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}
# The window manager's states of the window (_NET_WM_STATE), on one line.
states_of() { xprop -id "$1" _NET_WM_STATE 2>/dev/null | sed -n 's/.*= *//p'; }
# The window is full screen: the whole screen, no frame, and the window
# manager holds it in that state.
full_screen() {
  [ "$(inner_of "$1")" = "0 0 $SCREEN_W $SCREEN_H" ] && [ "$(extents_of "$1")" = "0 0 0 0" ] \
    && states_of "$1" | grep -q _NET_WM_STATE_FULLSCREEN
}
# The window manager holds the window maximised (in either direction).
maximised() { states_of "$1" | grep -q _NET_WM_STATE_MAXIMIZED; }
# The window, frame included, lies on the available screen.
on_screen() {
  local x y w h
  read -r x y w h < <(outer_of "$1")
  [ "$x" -ge "$AREA_X" ] && [ "$y" -ge "$AREA_Y" ] && [ $((x + w)) -le $((AREA_X + AREA_W)) ] \
    && [ $((y + h)) -le $((AREA_Y + AREA_H)) ]
}
# One line that tells what became of the window, for a failure message.
describe() { echo "window $1: inner $(inner_of "$1"), frame $(extents_of "$1"), states [$(states_of "$1")]"; }
# Gives a maximised window back as a normal window, as its title bar's button
# does.
restore() { wmctrl -i -r "$1" -b remove,maximized_vert,maximized_horz; }
# Closes the window as the window manager does (WM_DELETE_WINDOW).
wm_close() { wmctrl -i -c "$1"; }
# The command fails.
# A state the window manager settles into soon: "settles [-t SECONDS]
# COMMAND...", tried until true for five seconds (or SECONDS).
settles() {
  if [ "$1" = -t ]; then eventually "$@"; else eventually -t 5 "$@"; fi
}
