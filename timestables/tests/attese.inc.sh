# SPDX-License-Identifier: GPL-3.0-or-later
# Waiting on what Numbolario does, for every end-to-end run of the folder.
source "$(dirname "${BASH_SOURCE[0]}")/../../common/tests/finestre.inc.sh"

# A check that may need a moment on a busy machine: "eventually [-t SECONDS]
# COMMAND...", tried until true for fifteen seconds (or SECONDS).
eventually() {
  local n=150
  [ "$1" = -t ] && { n=$(($2 * 10)); shift 2; }
  for _ in $(seq 1 "$n"); do "$@" && return 0; sleep 0.1; done
  return 1
}
not() { ! "$@"; }
# A visible window's name matches $1 now.
shown() { xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
# Waits up to thirty seconds for every window whose name matches $1 to close.
closed() { eventually -t 30 not shown "$1"; }
# Number of visible windows of process $1 (an open menu is one of them), and
# whether it has more than $2 of them.
windows_of() { xdotool search --onlyvisible --pid "$1" 2>/dev/null | wc -l; }
more_windows_of() { [ "$(windows_of "$1")" -gt "$2" ]; }
# Opens a menu of window $1 of process $2 with the keys $3 (alt+i) and waits
# up to thirty seconds for it to show.
open_menu() {
  local n
  n=$(windows_of "$2")
  focus "$1"
  xdotool key "$3"
  eventually -t 30 more_windows_of "$2" "$n"
}
