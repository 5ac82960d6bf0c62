#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The busy-loop lock (cmake/busy_loops.inc.sh) under signals: a script that
# waits for another run's loops (a holder of a lock file of this test's own)
# ends within ten seconds of an INT, TERM or HUP sent to it alone (not to its
# process group, as a user's kill or a runner's does), leaves no process
# behind and started no loops; a signal it traps and goes on after leaves it
# waiting, and it starts its loops once the holder lets go.
set -u
HERE="$(cd "$(dirname "$0")/../.." && pwd)"
WORK=$(mktemp -d)
HOLDER=
trap '[ -n "$HOLDER" ] && kill "$HOLDER" 2>/dev/null; rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
export LURENA_BUSY_LOCK="$WORK/lock"
: >"$LURENA_BUSY_LOCK"

# The waiting script: its pid, then "loops" once it has them.
cat >"$WORK/attende.sh" <<EOS
source "$HERE/cmake/busy_loops.inc.sh"
trap 'busy_loops_end' EXIT
trap 'echo usr1 >>"$WORK/out"' USR1
echo "\$\$" >"$WORK/pid"
busy_loops 2 || exit 3
echo loops >>"$WORK/out"
echo "\${BUSY_LOOPS[*]}" >"$WORK/loops"
sleep 1
EOS

hold() {
  # A holder that lets go when its stop file appears.
  rm -f "$WORK/let-go"
  (exec 9<"$LURENA_BUSY_LOCK"; flock 9; while [ ! -e "$WORK/let-go" ]; do sleep 0.1; done) &
  HOLDER=$!
  for _ in $(seq 50); do flock -n "$LURENA_BUSY_LOCK" true || return 0; sleep 0.1; done
  fail "the holder did not take the lock"
}
# Processes whose command line names this run's folder.
left() { pgrep -f "$WORK" | grep -v "^$$\$" | grep -v "^$HOLDER\$" || true; }

for sig in INT TERM HUP; do
  hold
  rm -f "$WORK/out" "$WORK/pid" "$WORK/loops"
  # Started as a runner starts a script: the signals at their defaults.
  setsid env --default-signal bash "$WORK/attende.sh" >"$WORK/log" 2>&1 &
  runner=$!
  for _ in $(seq 50); do grep -q waiting "$WORK/log" 2>/dev/null && break; sleep 0.1; done
  grep -q waiting "$WORK/log" || fail "$sig: the script is not waiting: $(cat "$WORK/log")"
  t0=$(date +%s%N)
  kill -"$sig" "$(cat "$WORK/pid")"
  ended=
  for _ in $(seq 100); do kill -0 "$runner" 2>/dev/null || { ended=1; break; }; sleep 0.1; done
  ms=$((($(date +%s%N) - t0) / 1000000))
  [ -n "$ended" ] || fail "$sig: the script still waits 10 s after the signal"
  [ ! -e "$WORK/loops" ] || fail "$sig: loops started"
  sleep 0.3
  [ -z "$(left)" ] || fail "$sig: left behind: $(left | xargs ps -o pid=,args= -p)"
  pgrep -x flock >/dev/null && pgrep -a -x flock | grep -q "$WORK" && fail "$sig: a flock left"
  echo "$sig: ended in $ms ms"
  touch "$WORK/let-go"
  wait "$HOLDER" 2>/dev/null
  HOLDER=
done

# A trapped signal that the script goes on after: it waits on, and gets its
# loops once the holder lets go.
hold
rm -f "$WORK/out" "$WORK/pid" "$WORK/loops"
setsid env --default-signal bash "$WORK/attende.sh" >"$WORK/log" 2>&1 &
runner=$!
for _ in $(seq 50); do grep -q waiting "$WORK/log" 2>/dev/null && break; sleep 0.1; done
kill -USR1 "$(cat "$WORK/pid")"
sleep 0.5
kill -0 "$runner" 2>/dev/null || fail "USR1: the script ended"
[ ! -e "$WORK/loops" ] || fail "USR1: loops started while the lock was held"
touch "$WORK/let-go"
for _ in $(seq 100); do [ -s "$WORK/loops" ] && break; sleep 0.1; done
[ -s "$WORK/loops" ] || fail "USR1: no loops once the lock was free"
wait "$runner"
for p in $(cat "$WORK/loops"); do kill -0 "$p" 2>/dev/null && fail "USR1: loop $p left running"; done
echo "USR1: waited on, loops once the lock was free"
echo ok
