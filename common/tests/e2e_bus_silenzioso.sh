#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every program shows its first window when the desktop's session bus has
# hung: a dbus-daemon paused (SIGSTOP), and a socket that takes connections
# and never answers.  Qt's accessibility bridge connects to the bus from the
# window's thread at the first widget text and waits for it without a bound;
# the program asks the bus first with a bound and goes on without it.  The
# silent socket keeps its own record of the connections taken: one, the
# program's question, and none made by Qt after it.
# Then a bus that answers at the start and hangs later: Zembrini's menu
# window, its first with a menu bar, opens at once from the splash (Qt asks
# the bus at a first menu bar whether the desktop has a global menu, with a
# 25 s timeout, unless menu bars stay in their windows).
set -u
BUILD="$1"
WORK=$(mktemp -d)
PID= BUS= LATE= LISTENER=
trap 'for p in $PID $LISTENER; do kill "$p" 2>/dev/null; done
      for b in $BUS $LATE; do kill -CONT "$b"; kill "$b"; done 2>/dev/null; rm -rf "$WORK"' EXIT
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

# bus NAME: starts a dbus-daemon of the run's own at $WORK/NAME; its pid in BUSPID.
bus() {
  dbus-daemon --session --nofork --address="unix:path=$WORK/$1" --print-address=3 3> "$WORK/$1.address" 2> "$WORK/$1.log" &
  BUSPID=$!
  for _ in $(seq 1 100); do [ -s "$WORK/$1.address" ] && break; sleep 0.1; done
  [ -s "$WORK/$1.address" ] || fail "no dbus-daemon of the run's own"
}
# A dbus-daemon paused once it answers.
bus bus
BUS=$BUSPID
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

# A bus that answers at the start, its clients as it tells them; paused once
# Zembrini's splash shows.
bus late
LATE=$BUSPID
clients() {
  DBUS_SESSION_BUS_ADDRESS="unix:path=$WORK/late" dbus-send --session --print-reply --dest=org.freedesktop.DBus \
    /org/freedesktop/DBus org.freedesktop.DBus.ListNames | grep -c 'string ":' || true
}
source "$(dirname "$0")/finestre.inc.sh"
before=$(clients)
(cd "$BUILD/Zembrini" && DBUS_SESSION_BUS_ADDRESS="unix:path=$WORK/late" exec ./Zembrini) > "$WORK/late.out" 2>&1 &
PID=$!
splash=$(visible_window '^Zembrini$')
eventually -t 10 test "$(clients)" -gt "$before" || fail "Zembrini did not connect to the bus that answers"
focus "$splash"
kill -STOP "$LATE"
start=$(date +%s%N)
xdotool key --window "$splash" alt+a
eventually -t 20 shown_name 'scegli un gioco' || fail "no menu window"
ms=$((($(date +%s%N) - start) / 1000000))
echo "Zembrini, bus paused after the start: menu window after $ms ms"
[ "$ms" -lt 5000 ] || fail "the menu window waited $ms ms for the paused bus"
echo ok
