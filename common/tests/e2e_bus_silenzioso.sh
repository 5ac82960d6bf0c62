#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every program shows its first window when the desktop's session bus has
# hung: a dbus-daemon paused (SIGSTOP), and a socket that takes connections
# and never answers.  Qt's accessibility bridge connects to the bus from the
# window's thread at the first widget text and waits for it without a bound;
# the program asks the bus first with a bound and goes on without it.  The
# silent socket keeps its own record of the connections taken: one, the
# program's question, and none made by Qt after it.
set -u
BUILD="$1"
WORK=$(mktemp -d)
PID= BUS= LISTENER=
trap 'for p in $PID $LISTENER; do kill "$p" 2>/dev/null; done
      [ -n "$BUS" ] && { kill -CONT "$BUS"; kill "$BUS"; } 2>/dev/null; rm -rf "$WORK"' EXIT
trap 'echo "FAIL: command failed at line $LINENO: $BASH_COMMAND"; exit 1' ERR
fail() { echo "FAIL: $*" >&2; exit 1; }
export LC_ALL=C.UTF-8 XDG_RUNTIME_DIR="$WORK/run" XDG_CONFIG_HOME="$WORK/config" XDG_DATA_HOME="$WORK/data"
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
chmod 700 "$XDG_RUNTIME_DIR"

# The socket that never answers, its record of connections taken in $WORK/taken.
python3 - "$WORK/muto" "$WORK/taken" <<'PY' &
import socket, sys
s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
s.bind(sys.argv[1]); s.listen(16)
kept = []
with open(sys.argv[2], "a", buffering=1) as record:
    while True:
        c, _ = s.accept(); kept.append(c); record.write("taken\n")
PY
LISTENER=$!
for _ in $(seq 1 100); do [ -S "$WORK/muto" ] && break; sleep 0.1; done
[ -S "$WORK/muto" ] || fail "the silent socket did not start"
: > "$WORK/taken"

# A dbus-daemon of the run's own, paused once it answers.
dbus-daemon --session --nofork --address="unix:path=$WORK/bus" --print-address=3 3> "$WORK/bus.address" 2> "$WORK/bus.log" &
BUS=$!
for _ in $(seq 1 100); do [ -s "$WORK/bus.address" ] && break; sleep 0.1; done
[ -s "$WORK/bus.address" ] || fail "no dbus-daemon of the run's own"
kill -STOP "$BUS"

# first_window PROGRAM BUS-ADDRESS: starts the program with that session bus
# and prints how many seconds its first window took to show; fails past 15.
first_window() {
  local start=$SECONDS
  (cd "$BUILD/$1" && DBUS_SESSION_BUS_ADDRESS="$2" exec "./$1") > "$WORK/$1.log" 2>&1 &
  PID=$!
  for _ in $(seq 1 150); do
    if xdotool search --onlyvisible --pid "$PID" > /dev/null 2>&1; then
      echo $((SECONDS - start))
      kill "$PID"; wait "$PID" 2>/dev/null || true; PID=
      return 0
    fi
    kill -0 "$PID" 2>/dev/null || fail "$1 ended: $(cat "$WORK/$1.log")"
    sleep 0.1
  done
  fail "$1 showed no window in 15 s with the session bus at $2 hung"
}

for p in Zembrini Brolle Numbolario Specchiole; do
  s=$(first_window "$p" "unix:path=$WORK/bus")
  echo "$p, dbus-daemon paused: first window after ${s} s"
  before=$(wc -l < "$WORK/taken")
  s=$(first_window "$p" "unix:path=$WORK/muto")
  taken=$(($(wc -l < "$WORK/taken") - before))
  echo "$p, silent bus: first window after ${s} s, $taken connection(s) taken"
  [ "$taken" -eq 1 ] || fail "$p: $taken connections to the silent bus, not the one question"
done
echo ok
