# SPDX-License-Identifier: GPL-3.0-or-later
# What the end-to-end runs of the buses share (sourced after finestre.inc.sh,
# with WORK, PINGER and fail set): the clock, a dbus-daemon of the run's own,
# the first window of a program and the pings that time its answers.

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# A dbus-daemon of the run's own at $WORK/$1 (a session bus: it starts the
# services of the system's session as the desktop's does); its pid in the
# variable named $2 (BUS by default), its address in BUSADDR.
new_bus() {
  rm -f "$WORK/$1" "$WORK/$1.address"
  dbus-daemon --session --nofork --address="unix:path=$WORK/$1" --print-address=3 \
    3>"$WORK/$1.address" 2>>"$WORK/$1.log" &
  printf -v "${2:-BUS}" '%s' $!
  eventually -t 20 test -s "$WORK/$1.address" || fail "no dbus-daemon of the run's own"
  BUSADDR=$(head -1 "$WORK/$1.address")
}

# The first visible window of process $1, waited for up to 20 s.
first_window() {
  local w
  for _ in $(seq 1 400); do
    w=$(xdotool search --onlyvisible --pid "$1" 2>/dev/null | head -1)
    [ -n "$w" ] && { echo "$w"; return 0; }
    kill -0 "$1" 2>/dev/null || return 1
    sleep 0.05
  done
  return 1
}

# Pings window $1 until the time $2 (ms): prints "PINGS LONGEST-MS".  The
# pinger stops when its stop file appears: a file no earlier pinger had.
ping_until() {
  local stop="$WORK/basta" out
  rm -f "$stop"
  "$PINGER" "$1" "$stop" >"$WORK/ping" &
  PING=$!
  while [ "$(now_ms)" -lt "$2" ]; do sleep 0.05; done
  touch "$stop"
  wait "$PING" 2>/dev/null
  PING=
  rm -f "$stop"
  out=$(cat "$WORK/ping")
  echo "${out:-0 0}"
}
