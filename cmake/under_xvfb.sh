#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command under an X server of its own and gives back its exit code.
#   cmake/under_xvfb.sh [--sound] [--wm] [--print] <screen, as 1280x1024x24> <command> [arguments...]
# The server takes the first display from :20 up whose lock file no live
# server holds (the lock is made at once or not at all, so servers started at
# the same moment by other tests cannot take the same display).  It listens
# on its socket in /tmp/.X11-unix only, not on the abstract one (which every
# process of the same network namespace would reach, whatever its /tmp), and
# takes only the clients that give its cookie, a random one in the run's own
# folder (XAUTHORITY): any process that sees the same /tmp reaches the socket
# file, also from another network namespace, and without the cookie is
# turned away.  The command starts only once a client has reached the
# server; a server that does not come up is tried again.
#   --sound  a private PulseAudio server with one null sink ("aula"), reached
#            through PULSE_SERVER; its monitor source is "aula.monitor".
#   --wm     a window manager (openbox) on the X server, as on a classroom PC.
#   --print  a print system of its own (a CUPS scheduler with one queue that
#            writes PDF files), reached through CUPS_SERVER; the queue's name
#            in LURENA_PRINT_QUEUE, its file in LURENA_PRINT_FILE
#            (cmake/print_server.sh).
# All live in this run's own folder and are stopped at the end, however the
# run ends (the command's end, a signal): the command runs in a session of its
# own, and whatever is left in it then (a program the test started, a driver,
# a server of the test's own) is ended with it.  The run also ends with its
# runner: a watcher ends it when the process that started it (ctest) is gone,
# as when a CI runner stops ctest, which does not pass the signal on, and
# ends whatever the run left when this script itself is killed outright.
# Everything the run starts carries LURENA_E2E_RUN in its environment, which
# is how the watcher and the end find what is left of it.  The command's
# temporary files and folders (TMPDIR) are made inside the run's folder, so
# that they go with it even when the command is cut short before its own
# clean-up (a second signal in its EXIT trap, SIGKILL).
# Every bash the run starts reads cmake/run_errors.inc.sh (BASH_ENV): a
# script stopped by a failed command (set -e) names it and its line.
set -u
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
RUNNER=$PPID
RUN_ID="lurena-e2e-$$-$(date +%s%N)-$RANDOM"
export LURENA_E2E_RUN="${LURENA_E2E_RUN:+$LURENA_E2E_RUN,}$RUN_ID"
export BASH_ENV="$HERE/run_errors.inc.sh"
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
WORK=
WATCHPID=
XPID=
PAPID=
WMPID=
CMDPID=
MAIN=$$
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
# The processes of this run still alive, but those given (the pids of the
# processes that ask), one a line.
run_left() {
    local f p
    for f in $(grep -lzF -- "$RUN_ID" /proc/[0-9]*/environ 2>/dev/null); do
        p=${f#/proc/}
        p=${p%/environ}
        case " $* $BASHPID " in *" $p "*) continue ;; esac
        [ -e "/proc/$p" ] && echo "$p"
    done
}
# Ends what is left of the run, but the processes given: asked first, then
# killed after five seconds.
source "$HERE/end_listed.inc.sh"
end_run_left() {
    end_listed run_left "$@"
}
on_exit() {
    # Only this script ends the run: a child forked to start a program (the X
    # server, say) has these traps until its exec, and a signal or a failed
    # exec then must not end the run around it.
    [ "$BASHPID" = "$MAIN" ] || return 0
    # Once begun, the end goes on to its last step: a second signal (the
    # runner asking again, the watcher once the runner has gone) does not cut
    # it short, and a runner that has gone reads no more of what is said.
    trap '' HUP INT TERM PIPE
    stop_command
    stop_pid "$WMPID"
    stop_pid "$PAPID"
    stop_server
    # Anything that left the command's session (a process that made one of
    # its own) or outlived its server.
    local left
    left=$(run_left "$MAIN" "$WATCHPID")
    if [ -n "$left" ]; then
        echo "under_xvfb: ending what the run left:" >&2
        ps -o pid=,args= -p "$(echo $left | tr ' ' ,)" >&2
        end_run_left "$MAIN" "$WATCHPID"
    fi
    [ -z "$WORK" ] || rm -rf "$WORK"
    # The watcher last: should this script be killed outright before here,
    # it ends what is left and removes the folder.
    if [ -n "$WATCHPID" ]; then
        kill -KILL "$WATCHPID" 2>/dev/null
        wait "$WATCHPID" 2>/dev/null
    fi
}
trap on_exit EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
WORK=$(mktemp -d)
# Others may pass through the folder, not list it: the print system's filters
# run as the user lp (when the scheduler runs as root) and read its spool,
# which lies inside.  What must stay the run's own (the X server's cookie) is
# readable by its user alone.
chmod 711 "$WORK"
# The watcher: once the runner is gone (this script then has another parent)
# the run is asked to end; once this script is gone (ended or killed: a
# zombie its runner has not yet waited for), whatever is left ends and the
# run's folder goes.  It waits on a pipe nobody writes to (no process of its
# own to leave behind), and holds none of the runner's pipes.
mkfifo "$WORK/watch"
(
    exec 9<> "$WORK/watch"
    while [ -e "/proc/$MAIN" ]; do
        read -r _ _ state parent _ 2>/dev/null < "/proc/$MAIN/stat" || break
        [ "$state" != Z ] || break
        if [ "$parent" != "$RUNNER" ]; then
            kill -TERM "$MAIN" 2>/dev/null
            for ((i = 0; i < 150; i++)); do
                [ -e "/proc/$MAIN" ] || break
                read -r -t 0.1 -u 9 _
            done
            break
        fi
        read -r -t 0.5 -u 9 _
    done
    end_run_left "$BASHPID"
    rm -rf "$WORK"
) > /dev/null 2>&1 &
WATCHPID=$!

# The X server takes a display of its own through its lock file,
# /tmp/.X<number>-lock, made at once or not at all: a server that finds the
# number's lock held by a live process ends at once, and the next number is
# tried.  (Without the abstract socket, a server that picks its display
# itself, -displayfd, would take :0 beside another: the socket in
# /tmp/.X11-unix is taken over, and nothing else tells.)  A number whose
# abstract socket another server holds in this network namespace is passed
# over, as clients try that socket first.
# The live process that the lock of display $1 names, if any.
lock_holder() {
    local holder=
    read -r holder 2>/dev/null < "/tmp/.X$1-lock" && [ -n "$holder" ] && kill -0 "$holder" 2>/dev/null \
        && echo "$holder"
}
taken() {
    grep -q " @/tmp/.X11-unix/X$1\$" /proc/net/unix 2>/dev/null || [ -n "$(lock_holder "$1")" ]
}
# The lock of display $1 names the server started here.
lock_is_ours() {
    [ "$(lock_holder "$1")" = "$XPID" ]
}
# The lock of display $1 names another live server.
lost_race() {
    local holder
    holder=$(lock_holder "$1")
    [ -n "$holder" ] && [ "$holder" != "$XPID" ]
}
# The server's cookie, in a file of the run's folder that only its user
# reads: a client must give it.
export XAUTHORITY="$WORK/Xauthority"
COOKIE=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
number=20
tries=0
while [ -z "$XPID" ] && [ "$number" -lt 500 ] && [ "$tries" -lt 3 ]; do
    if taken "$number"; then
        number=$((number + 1))
        continue
    fi
    # -noreset: the server must not reset when its first client (the check
    # below) leaves, or a client that connects meanwhile (the window manager)
    # finds no display.  The traps are dropped before the exec: a server that
    # lost its number is stopped, maybe before it has become the server.
    (umask 077 && : > "$XAUTHORITY")
    xauth -q add ":$number" MIT-MAGIC-COOKIE-1 "$COOKIE"
    (
        trap - EXIT HUP INT TERM
        exec Xvfb ":$number" -auth "$XAUTHORITY" -screen 0 "$SCREEN" -nolisten tcp -nolisten local -noreset
    ) > "$WORK/server.log" 2>&1 &
    XPID=$!
    export DISPLAY=":$number"
    # The display is ours only once the lock names our server: a client that
    # connects before then may reach the server of another run that took the
    # number a moment earlier, while ours is still on its way out.
    for _ in $(seq 1 300); do
        kill -0 "$XPID" 2>/dev/null || break
        lock_is_ours "$number" && xdotool getdisplaygeometry > /dev/null 2>&1 && break
        lost_race "$number" && break
        sleep 0.1
    done
    if lost_race "$number" || grep -q "already active" "$WORK/server.log"; then
        # Another run took the number meanwhile.
        stop_server
        number=$((number + 1))
        continue
    fi
    if kill -0 "$XPID" 2>/dev/null && lock_is_ours "$number" \
        && xdotool getdisplaygeometry > /dev/null 2>&1; then
        break
    fi
    tries=$((tries + 1))
    echo "under_xvfb: X server not ready on :$number (try $tries):" >&2
    cat "$WORK/server.log" >&2
    stop_server
    number=$((number + 1))
done
if [ -z "$XPID" ]; then
    echo "under_xvfb: no X server" >&2
    exit 1
fi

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
# background so that a signal reaches the traps above at once.  A background
# job of a script ignores SIGINT and SIGQUIT: the command takes them as
# started from a terminal (an interrupt ends it).
mkdir "$WORK/tmp"
export TMPDIR="$WORK/tmp"
setsid env --default-signal=INT,QUIT "$@" <&0 &
CMDPID=$!
wait "$CMDPID"
rc=$?
# Anything the command left running ends now.
stop_command
if [ "$rc" -gt 128 ]; then
    echo "under_xvfb: $* ended by signal $((rc - 128)) ($(kill -l "$rc" 2>/dev/null))" >&2
elif [ "$rc" -ne 0 ]; then
    echo "under_xvfb: $* ended with status $rc" >&2
fi
exit $rc
