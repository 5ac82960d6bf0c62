# SPDX-License-Identifier: GPL-3.0-or-later
# Waiting on what Numbolario does, for every end-to-end run of the folder.
source "$(dirname "${BASH_SOURCE[0]}")/../../common/tests/finestre.inc.sh"

# Waits up to thirty seconds for every window whose name matches $1 to close.
closed() { eventually -t 30 not shown_name "$1"; }
# Opens a menu of window $1 of process $2 with the keys $3 (alt+i) and waits
# up to thirty seconds for it to show.
open_menu() {
  local n
  n=$(windows_of "$2")
  focus "$1"
  xdotool key "$3"
  eventually -t 30 more_windows_of "$2" "$n"
}
