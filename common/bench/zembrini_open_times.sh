#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# How long each exercise of Zembrini takes to open, as a child sees it: from
# the click on its picture in the menu (the button coming up, which is when the
# menu acts; the program notes when the event reaches it) to the whole stage
# on the screen (the onScreen step after the Drawn line of the scene log: the
# first paint of the whole stage has been handed to the X server).  Every
# exercise is opened and closed again ("Esci") several times; prints the
# median and the longest time of each, and the median time of each step of
# the opening from the click, as step=ms:page faults since the click.  Runs
# under its own X server of 1920 x 1080.
#   common/bench/zembrini_open_times.sh <build folder> [rounds, default 5] [limit ms, default 50]
# LURENA_OPEN_REST=<seconds> waits that long on the menu before each click
# (default 0.7; from 3 on, the program has handed its freed pages back).
set -u
BUILD=$(cd "$1" && pwd)
ROUNDS="${2:-5}"
LIMIT="${3:-50}"
REST="${LURENA_OPEN_REST:-0.7}"  # seconds on the menu before each click
if [ -z "${LURENA_OPEN_XVFB:-}" ]; then
    LURENA_OPEN_XVFB=1 exec "$(dirname "$0")/../../cmake/under_xvfb.sh" 1920x1080x24 "$0" "$BUILD" "$ROUNDS" "$LIMIT"
fi
source "$(dirname "$0")/zembrini_bench.inc.sh"
# Waits for the onScreen step after the Drawn line of exercise k after line n
# of the log; prints the steps from the menu click on as name=ms from it.
STEPS="menuPress menuRelease Form_Load Form_Activate setMovie movieSet paintEmpty paint Drawn onScreen faults"
steps_after() {
    for _ in $(seq 1 200); do
        out=$(tail -n +"$(($2 + 1))" "$LURENA_SCENE_LOG" | awk -F'\t' -v k="$1" -v script="$3" '
            $1 == "Step" && !($2 in t) { t[$2] = $3; f[$2] = $4 }
            $1 == "Drawn" && $2 ~ ("[fF]" k "\\.swf$") && !("Drawn" in t) { t["Drawn"] = $3; f["Drawn"] = $4 }
            $1 == "Step" && $2 == "onScreen" && ("Drawn" in t) { t["onScreen"] = $3; f["onScreen"] = $4; done = 1; exit }
            END {
                if (!done || !("menuRelease" in t)) exit 1
                z = t["menuRelease"]
                printf "total=%d script=%d", t["onScreen"] - z, t["onScreen"] - script
                n = split("'"$STEPS"'", names, " ")
                for (i = 1; i <= n; ++i)
                    if (names[i] in t) printf " %s=%d:%d", names[i], t[names[i]] - z, f[names[i]] - f["menuRelease"]
                print ""
            }') && { echo "$out"; return 0; }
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
declare -A TIMES SCRIPT
STEPLOG="$WORK/steps"
for round in $(seq 1 "$ROUNDS"); do
    for k in 0 1 2 3 4 5 6 7 8; do
        menu=$(timeout 20 xdotool search --sync --onlyvisible --name 'scegli un gioco' | head -1)
        [ -n "$menu" ] || fail "no menu before exercise $((k + 1))"
        sleep "$REST"
        eval "$(xdotool getwindowgeometry --shell "$menu")"
        x=$(( X + WIDTH * (${LEFT[$k]} + 607) / 7695 ))
        y=$(( Y + MB + (HEIGHT - MB) * (${ROWTOP[${ROW[$k]}]} + 397) / 4080 ))
        xdotool mousemove "$x" "$y"
        sleep 0.2
        lines=$(wc -l < "$LURENA_SCENE_LOG")
        faults=$(awk '{ print $10 }' "/proc/$PID/stat")
        start=$(date +%s%3N)
        xdotool click 1
        steps=$(steps_after $((k + 1)) "$lines" "$start") || fail "exercise $((k + 1)) never drawn"
        steps="$steps faults=$(( $(awk '{ print $10 }' "/proc/$PID/stat") - faults ))"
        [ -n "${LURENA_OPEN_VERBOSE:-}" ] && echo "exercise $((k + 1)): $steps"
        echo "$k $steps" >> "$STEPLOG"
        total=${steps#total=}; total=${total%% *}
        script=${steps#*script=}; script=${script%% *}
        TIMES[$k]="${TIMES[$k]:-} $total"
        SCRIPT[$k]="${SCRIPT[$k]:-} $script"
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
    echo "exercise $((k + 1)): median $med ms, longest $max ms (${t[*]}; from before xdotool starts:${SCRIPT[$k]})"
done
echo "median ms of each step from the click (the button coming up):"
for k in 0 1 2 3 4 5 6 7 8; do
    line="exercise $((k + 1)):"
    for name in $STEPS; do
        med=$(awk -v k="$k" -v n="$name" '$1 == k { for (i = 2; i <= NF; ++i) { split($i, a, "="); if (a[1] == n) print a[2] } }' "$STEPLOG" | sort -n | awk '{ v[NR] = $1 } END { if (NR) print v[int(NR / 2) + 1] }')
        [ -n "$med" ] && line="$line $name=$med"
    done
    echo "$line"
done
echo "longest opening: $worst ms (limit $LIMIT ms)"
[ "$worst" -le "$LIMIT" ] || fail "an exercise took more than $LIMIT ms to open"
