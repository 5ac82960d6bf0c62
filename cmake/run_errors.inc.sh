# SPDX-License-Identifier: GPL-3.0-or-later
# Read by every bash an end-to-end run starts (BASH_ENV, set by
# cmake/under_xvfb.sh): a script that stops at a failed command (set -e) says,
# on its standard error, which command, where, and through which functions,
# instead of ending with nothing said.  Commands allowed to fail (in an if or
# while condition, before || or &&, after !) stop nothing and say nothing, as
# for set -e; with set -e off nothing is said either.
set -E
lurena_failed() {
    local status=$1 command=$2 i
    case $- in *e*) ;; *) return 0 ;; esac
    echo "${BASH_SOURCE[1]:-$0}:$3: stopped: \"$command\" failed (status $status)" >&2
    for ((i = 1; i < ${#FUNCNAME[@]} - 1; i++)); do
        echo "  in ${FUNCNAME[i]}, called at ${BASH_SOURCE[i + 1]}:${BASH_LINENO[i]}" >&2
    done
}
trap 'lurena_failed $? "$BASH_COMMAND" "$LINENO"' ERR
