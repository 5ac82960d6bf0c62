#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command under an X server of its own and gives back its exit code.
#   cmake/under_xvfb.sh [--sound] [--wm] [--print] <screen, as 1280x1024x24> <command> [arguments...]
# The server picks a free display itself and tells which once it takes
# connections (-displayfd), so servers started at the same moment by other
# tests or programs cannot take the same display.  The command starts only
# once a client has reached the server; a server that does not come up is
# tried again.
#   --sound  a private PulseAudio server with one null sink ("aula"), reached
#            through PULSE_SERVER; its monitor source is "aula.monitor".
#   --wm     a window manager (openbox) on the X server, as on a classroom PC.
#   --print  a print system of its own (a CUPS scheduler with one queue that
#            writes PDF files), reached through CUPS_SERVER; the queue's name
#            in LURENA_PRINT_QUEUE, its file in LURENA_PRINT_FILE
#            (cmake/print_server.sh).
# All live in this run's own folders and are stopped at the end, however the
# run ends (the command's end, a signal): the command runs in a session of its
# own, and whatever is left in it then (a program the test started, a driver,
# a server of the test's own) is ended with it.
set -u
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
SOUND=
WM=
PRINT=
while [ $# -gt 0 ]; do
    case "$1" in
        --sound) SOUND=1; shift ;;
        --wm) WM=1; shift ;;
        --print) PRINT=1; shift ;;
        *) break ;;
    esac
done
SCREEN="$1"
shift
WORK=$(mktemp -d)
XPID=
PAPID=
WMPID=
CMDPID=
stop_pid() {
    if [ -n "$1" ]; then
        kill "$1" 2>/dev/null
        wait "$1" 2>/dev/null
    fi
}
stop_server() {
    stop_pid "$XPID"
    XPID=
}
# Some process of session $1 is alive (zombies waiting for their parent do
# not count).
session_alive() {
    ps -o stat= -s "$1" 2>/dev/null | grep -qv '^Z'
}
# Ends the command's session: asked first (SIGTERM: their own traps end what
# they started), then killed after five seconds.
stop_command() {
    [ -n "$CMDPID" ] || return 0
    kill -TERM -- "-$CMDPID" 2>/dev/null
    for _ in $(seq 1 50); do
        session_alive "$CMDPID" || break
        sleep 0.1
    done
    kill -KILL -- "-$CMDPID" 2>/dev/null
    wait "$CMDPID" 2>/dev/null
    CMDPID=
}
trap 'stop_command; stop_pid "$WMPID"; stop_pid "$PAPID"; stop_server; rm -rf "$WORK"' EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

for attempt in 1 2 3; do
    : > "$WORK/display"
    # -noreset: the server must not reset when its first client (the check
    # below) leaves, or a client that connects meanwhile (the window manager)
    # finds no display.
    Xvfb -displayfd 3 -screen 0 "$SCREEN" -nolisten tcp -noreset 3> "$WORK/display" 2> "$WORK/server.log" &
    XPID=$!
    number=
    for _ in $(seq 1 300); do
        number=$(head -n 1 "$WORK/display" 2>/dev/null)
        [ -n "$number" ] && break
        kill -0 "$XPID" 2>/dev/null || break
        sleep 0.1
    done
    if [ -n "$number" ]; then
        export DISPLAY=":$number"
        for _ in $(seq 1 150); do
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

if [ -n "$SOUND" ]; then
    source "$HERE/sound_server.inc.sh"
    start_sound_server "$WORK/pulse" "$WORK/pulse.log"
    ok=$?
    PAPID=$SOUND_PID
    if [ "$ok" -ne 0 ]; then
        echo "under_xvfb: no sound server:" >&2
        cat "$WORK/pulse.log" >&2
        exit 1
    fi
    export PULSE_SERVER="$SOUND_SERVER"
fi

if [ -n "$WM" ]; then
    env HOME="$WORK" XDG_CONFIG_HOME="$WORK/wmconfig" openbox --sm-disable > "$WORK/wm.log" 2>&1 &
    WMPID=$!
    for _ in $(seq 1 300); do
        wmctrl -m > /dev/null 2>&1 && break
        sleep 0.1
    done
    if ! wmctrl -m > /dev/null 2>&1; then
        echo "under_xvfb: no window manager:" >&2
        cat "$WORK/wm.log" >&2
        exit 1
    fi
fi

if [ -n "$PRINT" ]; then
    set -- "$HERE/print_server.sh" "$@"
fi
# A session of its own (setsid does not fork: a background job is no process
# group leader), with this script's standard input; waited for in the
# background so that a signal reaches the traps above at once.
setsid "$@" <&0 &
CMDPID=$!
wait "$CMDPID"
rc=$?
# Anything the command left running ends now.
stop_command
exit $rc
