#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# How long each exercise of Zembrini takes to open, as a child sees it: from
# the click on its picture in the menu to the first paint of the whole stage
# (the Drawn line of the scene log).  Every exercise is opened and closed
# again ("Esci") several times; prints the median and the longest time of each.
# Runs under its own X server of 1920 x 1080.
#   common/bench/zembrini_open_times.sh <build folder> [rounds, default 5] [limit ms, default 50]
set -u
BUILD=$(cd "$1" && pwd)
ROUNDS="${2:-5}"
LIMIT="${3:-50}"
if [ -z "${LURENA_OPEN_XVFB:-}" ]; then
    LURENA_OPEN_XVFB=1 exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$BUILD" "$ROUNDS" "$LIMIT"
fi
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
# The time of the first Drawn line of exercise k after line n of the log.
drawn_after() {
    for _ in $(seq 1 200); do
        t=$(tail -n +"$(($2 + 1))" "$LURENA_SCENE_LOG" | grep -aE $'^Drawn\t.*[fF]'"$1"$'\\.swf\t' | head -1 | cut -f3)
        [ -n "$t" ] && { echo "$t"; return 0; }
        sleep 0.05
    done
    return 1
}

"$PROG" > "$WORK/program.log" 2>&1 &
PID=$!
w=$(timeout 20 xdotool search --sync --onlyvisible --name '^Zembrini$' | head -1)
[ -n "$w" ] || fail "no splash window"
sleep 0.8
xdotool key --window "$w" alt+a

# Menu entries 0-8: picture left (twips) and row.
LEFT=(120 120 120 120 2640 2640 2640 2640 5160)
ROW=(0 1 2 3 0 1 2 3 0)
ROWTOP=(240 1200 2160 3120)
declare -A TIMES
for round in $(seq 1 "$ROUNDS"); do
    for k in 0 1 2 3 4 5 6 7 8; do
        menu=$(timeout 20 xdotool search --sync --onlyvisible --name 'scegli un gioco' | head -1)
        [ -n "$menu" ] || fail "no menu before exercise $((k + 1))"
        sleep 0.7
        eval "$(xdotool getwindowgeometry --shell "$menu")"
        x=$(( X + WIDTH * (${LEFT[$k]} + 607) / 7695 ))
        y=$(( Y + MB + (HEIGHT - MB) * (${ROWTOP[${ROW[$k]}]} + 397) / 4080 ))
        xdotool mousemove "$x" "$y"
        sleep 0.2
        lines=$(wc -l < "$LURENA_SCENE_LOG")
        start=$(date +%s%3N)
        xdotool click 1
        drawn=$(drawn_after $((k + 1)) "$lines") || fail "exercise $((k + 1)) never drawn"
        TIMES[$k]="${TIMES[$k]:-} $((drawn - start))"
        sleep 1
        xdotool key alt+e
        sleep 0.5
    done
done
worst=0
for k in 0 1 2 3 4 5 6 7 8; do
    read -r -a t <<< "${TIMES[$k]}"
    sorted=($(printf '%s\n' "${t[@]}" | sort -n))
    n=${#sorted[@]}
    med=${sorted[$((n / 2))]}
    max=${sorted[$((n - 1))]}
    [ "$max" -gt "$worst" ] && worst=$max
    echo "exercise $((k + 1)): median $med ms, longest $max ms (${t[*]})"
done
echo "longest opening: $worst ms (limit $LIMIT ms)"
[ "$worst" -le "$LIMIT" ] || fail "an exercise took more than $LIMIT ms to open"
