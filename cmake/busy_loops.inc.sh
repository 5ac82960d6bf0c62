# SPDX-License-Identifier: GPL-3.0-or-later
# Busy loops for the end-to-end runs that show a program on a busy computer,
# sourced by their scripts:
#   busy_loops N    starts N processes that each keep a processor busy (their
#                   pids appended to BUSY_LOOPS), once no other run on this
#                   machine has loops of its own: one machine-wide lock, held
#                   by the loops alone, so that two such runs, of one suite or
#                   of two suites run side by side, never load the machine at
#                   once, each beside the other's loops
#   busy_loops_end  ends them (the lock goes with the last of them)
# The lock is the file LURENA_BUSY_LOCK (/tmp/lurena-busy-loops.lock),
# shared by every user and every build on the machine.  Whatever the script
# starts while the lock is being taken does not hold it.  The wait for the
# lock is one a signal ends at once (bash runs no trap, and does not die of
# a signal, while a command in the foreground goes on): the lock is waited
# for by a process in the background, which busy_loops_end ends.
BUSY_LOOPS=()
BUSY_LOCK_WAITER=
busy_loops() {
    local n=$1 lock=${LURENA_BUSY_LOCK:-/tmp/lurena-busy-loops.lock} fd i
    [ -e "$lock" ] || { : >>"$lock"; } 2>/dev/null || true
    # Read only: a file another user made may be locked too.
    exec {fd}<"$lock" || return 1
    if ! flock -n "$fd"; then
        echo "busy_loops: waiting for another run's busy loops to end"
        flock "$fd" &
        BUSY_LOCK_WAITER=$!
        local rc=0
        while :; do
            wait "$BUSY_LOCK_WAITER"
            rc=$?
            # Back from a trap that let the script go on: wait again.
            kill -0 "$BUSY_LOCK_WAITER" 2>/dev/null || break
        done
        BUSY_LOCK_WAITER=
        [ "$rc" -eq 0 ] || { exec {fd}<&-; return 1; }
    fi
    for ((i = 0; i < n; i++)); do
        (while :; do :; done) &
        BUSY_LOOPS+=($!)
    done
    exec {fd}<&-
}
busy_loops_end() {
    local p
    [ -n "$BUSY_LOCK_WAITER" ] && { kill "$BUSY_LOCK_WAITER" 2>/dev/null; wait "$BUSY_LOCK_WAITER" 2>/dev/null; }
    BUSY_LOCK_WAITER=
    for p in "${BUSY_LOOPS[@]}"; do kill "$p" 2>/dev/null || true; done
    for p in "${BUSY_LOOPS[@]}"; do wait "$p" 2>/dev/null || true; done
    BUSY_LOOPS=()
}
