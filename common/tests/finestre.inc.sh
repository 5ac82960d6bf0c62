# SPDX-License-Identifier: GPL-3.0-or-later
# Finding the program's windows and giving them the keyboard, for every
# end-to-end run.  Sourced as
#   source "$(dirname "$0")/../../common/tests/finestre.inc.sh"
# (the folders' own shared steps source it already).  A window is named by its
# X id as xdotool prints it.

# The visible window whose name matches $1 (the last one found); waits up to
# two minutes for it (a window opens within seconds on a quiet machine, and
# takes longer beside a second whole suite and its busy loops).
visible_window() {
  local w
  for _ in $(seq 1 1200); do
    w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1 || true)
    [ -n "$w" ] && { echo "$w"; return 0; }
    sleep 0.1
  done
  echo "no window $1" >&2
  return 1
}
# Gives window $1 the keyboard, and returns once the X server tells that it
# has it and still has it a moment later (up to ten seconds).  The moment is
# for what nothing outside tells: a window manager may still move the
# keyboard after a window has closed, and the program takes the change of
# active window in through its own queue before its shortcuts follow it.
focus() {
  for _ in $(seq 1 30); do
    # (A window on its way out refuses it: tried again, under set -e too.)
    xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1" 2>/dev/null || true
    if [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; then
      sleep 0.3
      [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ] && return 0
    else
      sleep 0.1
    fi
  done
  echo "window $1 did not take the keyboard" >&2
}
# A check that may need a moment on a busy machine: "eventually [-t SECONDS]
# COMMAND...", tried until true for fifteen seconds (or SECONDS).
eventually() {
  local n=150
  [ "$1" = -t ] && { n=$(($2 * 10)); shift 2; }
  for _ in $(seq 1 "$n"); do "$@" && return 0; sleep 0.1; done
  return 1
}
not() { ! "$@"; }
# A window named $1 (a pattern) is shown.
shown_name() { xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
# Number of visible windows of process $1 (an open menu is one of them; none
# is 0, under pipefail too), and whether it has more than $2 of them.
windows_of() { { xdotool search --onlyvisible --pid "$1" 2>/dev/null || true; } | wc -l; }
more_windows_of() { [ "$(windows_of "$1")" -gt "$2" ]; }
