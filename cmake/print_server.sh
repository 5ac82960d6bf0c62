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
# command too.
set -u
# The scheduler and the queue commands (lpadmin, cupsreject...) live in sbin,
# which an ordinary user's PATH may lack.
export PATH="$PATH:/usr/sbin:/sbin"
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
if [ $# -eq 0 ]; then
    echo "usage: $0 <command> [arguments...]" >&2
    exit 2
fi
DIR=$(mktemp -d)
CUPSDPID=
CMDPID=
MAIN=$$
stop() {
    # Only this script: a child forked to start a program has this trap until
    # its exec.
    [ "$BASHPID" = "$MAIN" ] || return 0
    if [ -n "$CMDPID" ]; then
        kill "$CMDPID" 2>/dev/null
        wait "$CMDPID" 2>/dev/null
    fi
    if [ -n "$CUPSDPID" ]; then
        kill -CONT "$CUPSDPID" 2>/dev/null
        kill "$CUPSDPID" 2>/dev/null
        wait "$CUPSDPID" 2>/dev/null
    fi
    rm -rf "$DIR"
}
trap stop EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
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
env --default-signal=INT,QUIT "$@" <&0 &
CMDPID=$!
wait "$CMDPID"
rc=$?
CMDPID=
if [ -n "${LURENA_PRINT_LOG:-}" ]; then cat "$DIR/log/error_log" >&2; fi
exit $rc
