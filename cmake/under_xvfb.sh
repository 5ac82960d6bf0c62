#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command under an X server of its own and gives back its exit code.
#   cmake/under_xvfb.sh <screen, as 1280x1024x24> <command> [arguments...]
# The server picks a free display itself and tells which once it takes
# connections (-displayfd), so servers started at the same moment by other
# tests or programs cannot take the same display.  The command starts only
# once a client has reached the server; a server that does not come up is
# tried again.
set -u
SCREEN="$1"
shift
WORK=$(mktemp -d)
XPID=
stop_server() {
    if [ -n "$XPID" ]; then
        kill "$XPID" 2>/dev/null
        wait "$XPID" 2>/dev/null
    fi
    XPID=
}
trap 'stop_server; rm -rf "$WORK"' EXIT

for attempt in 1 2 3; do
    : > "$WORK/display"
    Xvfb -displayfd 3 -screen 0 "$SCREEN" -nolisten tcp 3> "$WORK/display" 2> "$WORK/server.log" &
    XPID=$!
    number=
    for _ in $(seq 1 100); do
        number=$(head -n 1 "$WORK/display" 2>/dev/null)
        [ -n "$number" ] && break
        kill -0 "$XPID" 2>/dev/null || break
        sleep 0.1
    done
    if [ -n "$number" ]; then
        export DISPLAY=":$number"
        for _ in $(seq 1 50); do
            xdotool getdisplaygeometry > /dev/null 2>&1 && break 2
            sleep 0.1
        done
    fi
    echo "under_xvfb: X server not ready (try $attempt):" >&2
    cat "$WORK/server.log" >&2
    stop_server
done
if [ -z "$XPID" ]; then
    echo "under_xvfb: no X server" >&2
    exit 1
fi
unset XAUTHORITY
"$@"
rc=$?
exit $rc
