#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The end-to-end harness (cmake/under_xvfb.sh) under a ctest of its own:
# - two slow runs at once (X server, sound server, window manager, print
#   scheduler, busy loops, a sleeper in a session of its own) take two
#   displays, listen on no abstract socket, and are reached by their clients;
# - a signal to ctest (as a CI runner stops a job: ctest does not pass it on),
#   to the harness, to the run's script or to the run's print system
#   (cmake/print_server.sh, also run by ctest alone, as for a QtTest that
#   prints) ends everything of the runs within a few seconds: no process
#   left with the runs' mark in its environment, no X server's lock file
#   left, and no folder of the runs left (theirs, their print systems', their
#   scripts' own, which a script removes in its EXIT trap after the program
#   it started has ended);
# - a run that stops at a failed command names the command, its line and the
#   functions it was called through, and the harness says how the run ended.
#   cmake/tests/e2e_harness.sh [harness]   (default: cmake/under_xvfb.sh)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
harness="${1:-$here/under_xvfb.sh}"
work="$(mktemp -d)"
# Every folder the runs make is made in here.
mkdir "$work/tmp"
export TMPDIR="$work/tmp"
mark="lurena-harness-test-$$-$RANDOM$RANDOM"
# Seconds a signalled run may take to end entirely (it takes a few; a busy
# machine is slow).
limit=20
ctest_pid=
# The processes with the runs' mark, one a line.
marked() {
    local f
    for f in $(grep -lzF -- "$mark" /proc/[0-9]*/environ 2>/dev/null); do
        f=${f#/proc/}
        echo "${f%/environ}"
    done
}
trap 'left=$(marked); kill -KILL $left "$ctest_pid" 2>/dev/null || true; rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*"
    echo "--- nested ctest"
    cat "$work/ctest.log" 2>/dev/null || true
    exit 1
}

# The folders the runs left, one a line.
folders_left() {
    find "$work/tmp" -mindepth 1 -maxdepth 1
}
# How many folders the runs have made and not removed (theirs, their print
# systems', their scripts'), one inside another.
folders_made() {
    find "$work/tmp" -type d -name 'tmp.*' | wc -l
}

# --- the fixtures: a slow run, a failing one -------------------------------------
# The slow run is a test script as the real ones are: a folder of its own,
# removed by its EXIT trap once the program it started (here one that takes a
# second to end) has ended.
cat > "$work/slow.sh" <<'EOF'
folder=$(mktemp -d)
bash -c 'trap "sleep 1; exit 0" TERM; while :; do sleep 0.2; done' > "$folder/log" &
program=$!
trap 'kill "$program" 2>/dev/null; wait "$program"; rm -rf "$folder"' EXIT
for _ in 1 2 3; do (while :; do :; done) & done
setsid sleep 600 &
sleep 600 &
if [ -n "${DISPLAY:-}" ]; then
    xdotool getdisplaygeometry > /dev/null || exit 1
fi
display=${DISPLAY:-:-}
echo "${display#:} $$ $PPID" > "$HARNESS_DIR/ready.$1"
wait
EOF
cat > "$work/fails.sh" <<'EOF'
set -euo pipefail
focus() {
    xdotool windowfocus 123456 2> /dev/null
}
focus
echo "not reached"
EOF
mkdir "$work/ctest"
# Two runs with a print system, one with everything a classroom has, and a
# print system run by ctest alone.
{
    echo "add_test(slow_a \"$harness\" --sound --wm --print 640x480x24 bash \"$work/slow.sh\" a)"
    echo "add_test(slow_b \"$harness\" --print 640x480x24 bash \"$work/slow.sh\" b)"
    echo "add_test(slow_c \"$here/print_server.sh\" bash \"$work/slow.sh\" c)"
    for t in a b c; do
        echo "set_tests_properties(slow_$t PROPERTIES ENVIRONMENT \"HARNESS_DIR=$work;HARNESS_MARK=$mark\")"
    done
    echo "add_test(fails \"$harness\" 640x480x24 bash \"$work/fails.sh\")"
    echo "set_tests_properties(fails PROPERTIES ENVIRONMENT \"HARNESS_MARK=$mark\")"
} > "$work/ctest/CTestTestfile.cmake"

# --- a run that stops at a failed command says so ---------------------------------
if (cd "$work/ctest" && ctest -R '^fails$' --output-on-failure --timeout 120) > "$work/ctest.log" 2>&1; then
    fail "the failing run passed"
fi
grep -qF "fails.sh:3: stopped: \"xdotool windowfocus 123456" "$work/ctest.log" \
    || fail "the failed command and its line were not named"
grep -qF "in focus, called at $work/fails.sh:5" "$work/ctest.log" \
    || fail "the function the command failed in was not named"
grep -qF "under_xvfb: bash $work/fails.sh ended with status 1" "$work/ctest.log" \
    || fail "the harness did not say how the run ended"
! grep -q "not reached" "$work/ctest.log" || fail "the run went on past the failed command"
[ -z "$(folders_left)" ] || fail "the failed run left its folder: $(folders_left)"

# --- many runs started at once take a display each ---------------------------------
# (A run whose server lost the number to another must not take the other's.)
# Each run holds its display until all eight have one, so that the eight are
# held at the same moment: on a busy machine the last may come up only after
# the first would have ended, and could then rightly take its number.
for round in 1 2 3 4 5; do
    for i in 1 2 3 4 5 6 7 8; do
        HARNESS_MARK=$mark "$harness" 320x240x24 bash -c \
            'xdotool getdisplaygeometry > /dev/null && echo "${DISPLAY#:}" > "$0.new" && mv "$0.new" "$0" || exit 1
             for _ in $(seq 1 1200); do
                 [ "$(ls "$1" | grep -c "^many\.[0-9]$")" -ge 8 ] && exit 0
                 sleep 0.1
             done' \
            "$work/many.$i" "$work" > "$work/many.log.$i" 2>&1 &
    done
    wait
    for i in 1 2 3 4 5 6 7 8; do
        [ -s "$work/many.$i" ] || { cat "$work/many.log.$i"; fail "round $round: run $i reached no display"; }
    done
    same=$(cat "$work"/many.? | sort | uniq -d | tr '\n' ' ')
    [ -z "$same" ] || fail "round $round: displays taken by two runs at once: $same"
    rm -f "$work"/many.*
done
[ -z "$(folders_left)" ] || fail "the runs left folders: $(folders_left)"
echo "eight runs at once took eight displays, five times"

# --- signals ----------------------------------------------------------------------
# A network namespace of its own can be made here (user namespaces allowed).
namespaces=
if unshare -rn true 2> /dev/null; then namespaces=1; fi
# The cookie file of the run on display $1 (the X server's -auth).
run_cookie() {
    local x
    x=$(cat "/tmp/.X$1-lock" 2>/dev/null | tr -d ' ')
    tr '\0' '\n' < "/proc/$x/cmdline" | grep -A1 -x -- -auth | tail -1
}
# target (ctest, the process ctest started for each run, the script of each
# run, the print system's script of each run), signal
rows=(
    "ctest TERM" "ctest INT" "ctest HUP" "ctest KILL"
    "harness TERM" "harness INT" "harness HUP" "harness KILL"
    "script TERM" "script INT" "script HUP" "script KILL"
    "print TERM" "print INT" "print HUP" "print KILL"
)
worst=0
runs=0
for row in "${rows[@]}"; do
    read -r target sig <<<"$row"
    rm -f "$work"/ready.*
    # ctest as a runner starts it, taking SIGINT whoever started this test.
    (cd "$work/ctest" && exec env --default-signal=INT ctest -R '^slow_' -j3 --timeout 120) > "$work/ctest.log" 2>&1 &
    ctest_pid=$!
    ready() { [ -s "$work/ready.a" ] && [ -s "$work/ready.b" ] && [ -s "$work/ready.c" ]; }
    for _ in $(seq 1 600); do
        ready && break
        kill -0 "$ctest_pid" 2>/dev/null || break
        sleep 0.1
    done
    ready || fail "$row: the slow runs did not start"
    read -r display_a script_a print_a < "$work/ready.a"
    read -r display_b script_b print_b < "$work/ready.b"
    read -r _ script_c print_c < "$work/ready.c"
    [ "$display_a" != "$display_b" ] || fail "$row: both runs took display :$display_a"
    for d in "$display_a" "$display_b"; do
        [ -S "/tmp/.X11-unix/X$d" ] || fail "$row: no socket /tmp/.X11-unix/X$d"
        if grep -q " @/tmp/.X11-unix/X$d\$" /proc/net/unix; then
            fail "$row: display :$d listens on the abstract socket"
        fi
        # Only a client with the run's cookie is taken, also from a network
        # namespace of its own that shares /tmp (where the socket file is
        # reached).
        if XAUTHORITY=/dev/null DISPLAY=":$d" xdotool getdisplaygeometry > /dev/null 2>&1; then
            fail "$row: display :$d takes a client without its cookie"
        fi
        if [ -n "$namespaces" ]; then
            DISPLAY=":$d" XAUTHORITY="$(run_cookie "$d")" unshare -rn xdotool getdisplaygeometry > /dev/null 2>&1 \
                || fail "$row: display :$d not reached through its socket file from another network namespace"
            if DISPLAY=":$d" XAUTHORITY=/dev/null unshare -rn xdotool getdisplaygeometry > /dev/null 2>&1; then
                fail "$row: display :$d takes a client of another network namespace without its cookie"
            fi
        fi
    done
    case $target in
        ctest) pids=$ctest_pid ;;
        harness) pids=$(ps -o pid= --ppid "$ctest_pid") ;;
        script) pids="$script_a $script_b $script_c" ;;
        print) pids="$print_a $print_b $print_c" ;;
    esac
    [ "$(echo $pids | wc -w)" -ge 1 ] || fail "$row: no process to signal"
    declare -A holder=()
    for d in "$display_a" "$display_b"; do
        holder[$d]=$(tr -d ' ' < "/tmp/.X$d-lock")
    done
    before=$(marked | wc -l)
    folders=$(folders_made)
    start=$(date +%s%N)
    kill -"$sig" $pids
    left=
    for _ in $(seq 1 $((limit * 10))); do
        left=$(marked)
        [ -z "$left" ] && break
        sleep 0.1
    done
    took=$((($(date +%s%N) - start) / 1000000))
    if [ -n "$left" ]; then
        echo "--- left $limit s after SIG$sig"
        ps -o pid,ppid,sid,args -p "$(echo $left | tr ' ' ,)" || true
        fail "$row: $(echo "$left" | wc -l) of $before processes of the runs left after $limit s"
    fi
    # (The number may be taken again meanwhile by another test's run.)
    for d in "$display_a" "$display_b"; do
        [ "$({ tr -d ' ' < "/tmp/.X$d-lock"; } 2>/dev/null)" != "${holder[$d]}" ] \
            || fail "$row: the X server of display :$d left its lock file"
    done
    if [ -n "$(folders_left)" ]; then
        find "$work/tmp" -mindepth 1 -maxdepth 3
        fail "$row: $(folders_made) of the runs' $folders folders left"
    fi
    echo "SIG$sig to the $target: $before processes and $folders folders of three runs, all gone in $took ms"
    [ "$took" -gt "$worst" ] && worst=$took
    runs=$((runs + 3))
    wait "$ctest_pid" 2>/dev/null || true
    ctest_pid=
done
echo "PASS: every signal ended the runs within $worst ms: $runs runs signalled, no process and no folder left"
