#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Resident memory of Zembrini after every exercise was opened and closed once,
# as a child would do it: from the menu into each of the nine exercises and
# back with "Esci".  Runs under its own X server; the limit is in megabytes.
#   common/bench/zembrini_memory.sh <build folder> [limit, default 100]
set -u
BUILD=$(cd "$1" && pwd)
LIMIT="${2:-100}"
if [ -z "${LURENA_MEMORY_XVFB:-}" ]; then
    LURENA_MEMORY_XVFB=1 exec "$(dirname "$0")/../../cmake/under_xvfb.sh" 1920x1080x24 "$0" "$BUILD" "$LIMIT"
fi
source "$(dirname "$0")/zembrini_bench.inc.sh"
rss() { awk '/^VmRSS/ { print int($2 / 1024) }' "/proc/$PID/status"; }
attendi() {
    for _ in $(seq 1 200); do
        grep -qaE "$1" "$LURENA_SCENE_LOG" && return 0
        sleep 0.1
    done
    fail "scene log never showed: $1"
}

"$PROG" > "$WORK/program.log" 2>&1 &
PID=$!
w=$(timeout 20 xdotool search --sync --onlyvisible --name '^Zembrini$' | head -1)
[ -n "$w" ] || fail "no splash window"
sleep 0.8
xdotool key --window "$w" alt+a
echo "menu: $(timeout 20 xdotool search --sync --onlyvisible --name 'scegli un gioco' | head -1 >/dev/null; sleep 1.2; rss) MB"

# Menu entries 0-8: picture left (twips) and row.
LEFT=(120 120 120 120 2640 2640 2640 2640 5160)
ROW=(0 1 2 3 0 1 2 3 0)
ROWTOP=(240 1200 2160 3120)
for k in 0 1 2 3 4 5 6 7 8; do
    menu=$(timeout 20 xdotool search --sync --onlyvisible --name 'scegli un gioco' | head -1)
    [ -n "$menu" ] || fail "no menu before exercise $((k + 1))"
    sleep 0.5
    eval "$(xdotool getwindowgeometry --shell "$menu")"
    x=$(( X + WIDTH * (${LEFT[$k]} + 607) / 7695 ))
    y=$(( Y + MB + (HEIGHT - MB) * (${ROWTOP[${ROW[$k]}]} + 397) / 4080 ))
    xdotool mousemove "$x" "$y" click 1
    attendi "^Movie.*[fF]$((k + 1))\.swf"
    sleep 2
    open=$(rss)
    xdotool key alt+e
    sleep 1
    echo "exercise $((k + 1)): $open MB open, $(rss) MB closed"
done
timeout 20 xdotool search --sync --onlyvisible --name 'scegli un gioco' > /dev/null || fail "no menu at the end"
# At rest: the program hands freed pages back 2 s after a window closes.
sleep 3
FINAL=$(rss)
[ -n "${LURENA_MEMORY_DETAIL:-}" ] && grep -E "^(Rss|Pss|Shared|Private|Anonymous)" "/proc/$PID/smaps_rollup"
echo "after the nine exercises: $FINAL MB (limit $LIMIT MB)"
[ "$FINAL" -le "$LIMIT" ] || fail "more than $LIMIT MB"
