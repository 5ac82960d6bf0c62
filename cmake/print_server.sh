#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command with a print system of its own and gives back its exit code.
#   cmake/print_server.sh <command> [arguments...]
# A private CUPS scheduler (cupsd) with its configuration, spool and socket in
# a folder of this run, and one print queue, "aula", that writes each job, as
# the PDF it was sent, into a file.  The queue takes A4 (the default), A5 and
# Letter sheets with 5 mm margins, and is not the default destination (as
# after "lpadmin -p" without "-d"), so programs must find it by themselves.
# Exported for the command:
#   CUPS_SERVER        the scheduler's socket (clients and lpadmin, lpstat,
#                      cupsreject, cupsaccept... reach it through this)
#   LURENA_PRINT_QUEUE the queue's name
#   LURENA_PRINT_FILE  the file the queue writes; each job replaces it, once
#                      the job is "completed" (lpstat -W completed -o)
#   LURENA_PRINT_SERVER_PID
#                      the scheduler's process: a test pauses it (SIGSTOP)
#                      as a hung print server, and lets it go on (SIGCONT)
# The scheduler is stopped and the folder removed at the end (let go on
# first, if a test left it paused), however the run ends: a signal ends the
# command too, and so does the end of the runner (the process that started
# this script).  Should this script be killed outright, a watcher ends the
# scheduler and the command and removes the folder.  The command's temporary
# files and folders (TMPDIR) are made inside the folder, so that they go with
# it even when the command is cut short before its own clean-up.
set -u
# The scheduler and the queue commands (lpadmin, cupsreject...) live in sbin,
# which an ordinary user's PATH may lack.
export PATH="$PATH:/usr/sbin:/sbin"
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
if [ $# -eq 0 ]; then
    echo "usage: $0 <command> [arguments...]" >&2
    exit 2
fi
DIR=
CUPSDPID=
CMDPID=
WATCHPID=
MAIN=$$
RUNNER=$PPID
# Process $1 is alive (a zombie waiting for its parent does not count).
alive() {
    local state=
    read -r _ _ state _ 2>/dev/null < "/proc/$1/stat" && [ "$state" != Z ]
}
# Ends process $1 (a child of this script): asked first, after the signal
# $2 (CONT, for a scheduler a test left paused), killed after five seconds.
end_child() {
    [ -n "$1" ] || return 0
    [ -z "${2:-}" ] || kill "-$2" "$1" 2>/dev/null
    kill "$1" 2>/dev/null
    for _ in $(seq 1 50); do
        alive "$1" || break
        sleep 0.1
    done
    kill -KILL "$1" 2>/dev/null
    wait "$1" 2>/dev/null
}
source "$HERE/end_listed.inc.sh"
# The processes that still have this scheduler's CUPS_SERVER in their
# environment (the scheduler, the command and whatever they started), but
# the one that asks, one a line.
run_left() {
    local f p
    for f in $(grep -lzxF -- "CUPS_SERVER=$DIR/cups.sock" /proc/[0-9]*/environ 2>/dev/null); do
        p=${f#/proc/}
        p=${p%/environ}
        [ "$p" = "$BASHPID" ] || echo "$p"
    done
}
stop() {
    # Only this script: a child forked to start a program has this trap until
    # its exec.
    [ "$BASHPID" = "$MAIN" ] || return 0
    # Once begun, the end goes on to its last step: a second signal does not
    # cut it short.
    trap '' HUP INT TERM PIPE
    end_child "$CMDPID"
    end_child "$CUPSDPID" CONT
    # Whatever the command started and left.
    if [ -n "$DIR" ]; then
        end_listed run_left
        rm -rf "$DIR"
    fi
    if [ -n "$WATCHPID" ]; then
        kill -KILL "$WATCHPID" 2>/dev/null
        wait "$WATCHPID" 2>/dev/null
    fi
}
trap stop EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
DIR=$(mktemp -d)
# The watcher: asks this script to end once its runner is gone (it then has
# another parent); once this script is gone (killed outright), ends whatever
# still has this scheduler's CUPS_SERVER in its environment (the scheduler,
# the command and what they started) and removes the folder.  It waits on a
# pipe nobody writes to, and holds none of the runner's pipes.
mkfifo "$DIR/watch"
(
    exec 9<> "$DIR/watch"
    asked=
    while :; do
        read -r _ _ state parent _ 2>/dev/null < "/proc/$MAIN/stat" || break
        [ "$state" != Z ] || break
        if [ "$parent" != "$RUNNER" ] && [ -z "$asked" ]; then
            kill -TERM "$MAIN" 2>/dev/null
            asked=1
        fi
        read -r -t 0.5 -u 9 _
    done
    left=$(run_left)
    kill -CONT $left
    kill -KILL $left
    rm -rf "$DIR"
) > /dev/null 2>&1 &
WATCHPID=$!
# The filters and the scheduler's helpers run as the user "lp" when the
# scheduler runs as root: they must reach the spool through this folder.
chmod 755 "$DIR"
mkdir -p "$DIR/spool/tmp" "$DIR/cache" "$DIR/state" "$DIR/log" "$DIR/ppd" "$DIR/out"
chmod 1777 "$DIR/out"
group=$(id -gn)

cat > "$DIR/cups-files.conf" <<EOF
FileDevice Yes
SystemGroup $group
ServerRoot $DIR
StateDir $DIR/state
CacheDir $DIR/cache
RequestRoot $DIR/spool
TempDir $DIR/spool/tmp
AccessLog $DIR/log/access_log
ErrorLog $DIR/log/error_log
Printcap $DIR/printcap
PageLog $DIR/log/page_log
EOF
cat > "$DIR/cupsd.conf" <<EOF
LogLevel info
Listen $DIR/cups.sock
Browsing No
BrowseLocalProtocols none
DefaultShared No
WebInterface No
DefaultAuthType None
ErrorPolicy abort-job
PreserveJobHistory Yes
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF

export CUPS_SERVER="$DIR/cups.sock"
cupsd -f -c "$DIR/cupsd.conf" -s "$DIR/cups-files.conf" > "$DIR/log/cupsd.out" 2>&1 &
CUPSDPID=$!
up=
for _ in $(seq 1 300); do
    if lpstat -r 2>/dev/null | grep -q "is running"; then up=1; break; fi
    kill -0 "$CUPSDPID" 2>/dev/null || break
    sleep 0.1
done
if [ -z "$up" ]; then
    echo "print_server: no scheduler:" >&2
    cat "$DIR/log/cupsd.out" "$DIR/log/error_log" >&2 2>/dev/null
    exit 1
fi
export LURENA_PRINT_QUEUE=aula
export LURENA_PRINT_SERVER_PID=$CUPSDPID
export LURENA_PRINT_FILE="$DIR/out/aula.pdf"
if ! lpadmin -p "$LURENA_PRINT_QUEUE" -v "file:$LURENA_PRINT_FILE" -P "$HERE/print_queue.ppd" 2> "$DIR/log/lpadmin" \
   || ! cupsenable "$LURENA_PRINT_QUEUE" || ! cupsaccept "$LURENA_PRINT_QUEUE"; then
    echo "print_server: no queue:" >&2
    cat "$DIR/log/lpadmin" "$DIR/log/error_log" >&2 2>/dev/null
    exit 1
fi

# Waited for in the background, so that a signal reaches the traps at once;
# SIGINT and SIGQUIT as from a terminal (a background job ignores them).
mkdir "$DIR/tmp"
TMPDIR="$DIR/tmp" env --default-signal=INT,QUIT "$@" <&0 &
CMDPID=$!
wait "$CMDPID"
rc=$?
CMDPID=
if [ -n "${LURENA_PRINT_LOG:-}" ]; then cat "$DIR/log/error_log" >&2; fi
exit $rc
