# SPDX-License-Identifier: GPL-3.0-or-later
# Waiting on what Zembrini does, for every end-to-end run of the folder
# (sourced by boards_e2e.inc.sh, e2e_forms.inc and the runs that stand alone).
# The caller exports LURENA_SCENE_LOG before the program starts.
source "$(dirname "${BASH_SOURCE[0]}")/../../common/tests/finestre.inc.sh"

# Number of lines of the scene log matching the pattern (grep -E).
scene_count() { grep -caE "$1" "$LURENA_SCENE_LOG" 2>/dev/null || true; }
# The scene log holds more than $2 lines matching the pattern $1.
scene_more() { [ "$(scene_count "$1")" -gt "$2" ]; }
# Waits up to thirty seconds for an exercise window to be set up: its
# activation has run (the window has its final layout) and its player has
# painted the whole stage of its movie.
exercise_ready() {
  eventually -t 30 grep -qa $'^Step\tForm_Activate\t' "$LURENA_SCENE_LOG" &&
    eventually -t 30 grep -qa $'^Drawn\t' "$LURENA_SCENE_LOG"
}
