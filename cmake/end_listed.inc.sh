# SPDX-License-Identifier: GPL-3.0-or-later
# Read by the scripts that end what a run left (cmake/under_xvfb.sh,
# cmake/print_server.sh).
#   end_listed LISTER [ARGUMENTS...]
#     ends the processes that LISTER ARGUMENTS... prints, one a line: asked
#     first (SIGTERM), and those it still prints five seconds later killed.
end_listed() {
    local left
    left=$("$@")
    [ -n "$left" ] || return 0
    kill -TERM $left 2>/dev/null
    for _ in $(seq 1 50); do
        left=$("$@")
        [ -n "$left" ] || return 0
        sleep 0.1
    done
    kill -KILL $left 2>/dev/null
}
