# SPDX-License-Identifier: GPL-3.0-or-later
# Window helpers of Numbolario's end-to-end runs, sourced by its e2e_*.sh as
#   source "$(dirname "$0")/numbolario_e2e.inc.sh"
focus() { xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"; sleep 0.3; }
# Prints the visible window whose name matches $1; waits up to 30 seconds.
wait_title() {
  local w
  for _ in $(seq 1 300); do
    w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1 || true)
    [ -n "$w" ] && { echo "$w"; return 0; }
    sleep 0.1
  done
  echo "no window $1" >&2
  return 1
}
