# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up shared by the Zembrini measuring scripts (sourced after they have
# moved under their own X server; BUILD is the build folder): a private work
# folder, the program's settings folders inside it and the scene log.
PROG="$BUILD/Zembrini/Zembrini"
WORK=$(mktemp -d)
PID=
trap '[ -n "$PID" ] && kill $PID 2>/dev/null; rm -rf "$WORK"' EXIT
export XDG_CONFIG_HOME="$WORK/config" XDG_RUNTIME_DIR="$WORK/run" XDG_DATA_HOME="$WORK/data"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" "$XDG_DATA_HOME"
chmod 700 "$XDG_RUNTIME_DIR"
export LURENA_SCENE_LOG="$WORK/scene.log"
touch "$LURENA_SCENE_LOG"
MB=25 # menu bar height

fail() { echo "FAIL: $*"; exit 1; }
