#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# e2e: --wm
# Every program shows its first window, and its window's thread keeps
# answering, whatever state the desktop's session bus is in.  Each program
# is started with each state of the table below (a bus of the run's own:
# dbus-daemon, package dbus-daemon; and sockets that hang, bus_finti.py),
# and timed: from its start to its first window shown, then its window's
# thread, by the window manager's ping sent over and over (x_ping.c) for
# two seconds and past the moment the bus was paused (and on, where the
# window still waits then).  A window within 20 s and no ping left 5 s
# unanswered (the relay gives a bus 4 s; generous bounds for a busy machine:
# the faults held the window for ever, or 25 s, libdbus's time for a call); the
# program's bus relay has said (LURENA_BUS_LOG) that it answered for the bus
# where the bus hangs from the start, and never where it works.
# Then the accessibility bus behind the session bus (at-spi2-core's own
# launcher and registry, packages at-spi2-core and gir1.2-atspi-2.0): a
# screen reader's view (accessibilita.py) lists each program's widgets; with
# both buses paused once the window is up, keys and pings are answered, and
# once they go on the screen reader still lists the widgets.  Both buses
# paused while the program registers with the screen reader.  And the
# accessibility bus that hangs: paused before the start, found at the X
# root window's AT_SPI_BUS, given by an org.a11y.Bus service of the run's
# own, and that service paused.
# Last, a program that Zembrini starts (its manual, opened with xdg-open)
# gets the session's bus address as it was, with the bus paused.
# A table of times, state by state, is printed at the end.
set -u
BUILD="$1"
HERE="$(cd "$(dirname "$0")" && pwd)"
source "$HERE/finestre.inc.sh"
WORK=$(mktemp -d)
PY=/usr/bin/python3
PID= BUS= PING= FINTI= A11Y= SERVIZIO=
stop_all() {
  for p in $PID $PING $SERVIZIO; do kill -CONT "$p"; kill "$p"; done 2>/dev/null
  for b in $BUS $A11Y; do kill -CONT "$b"; kill "$b"; done 2>/dev/null
  [ -n "$FINTI" ] && kill "$FINTI" 2>/dev/null
  xprop -root -remove AT_SPI_BUS 2>/dev/null
  rm -rf "$WORK"
}
trap stop_all EXIT
fail() {
  echo "FAIL: $*"
  [ -f "$WORK/uscita" ] && { echo "--- program output"; tail -n 20 "$WORK/uscita"; }
  echo "--- the states so far"
  printf '%s\n' "${SUMMARY[@]}"
  exit 1
}
export LC_ALL=C.UTF-8 HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/run" XDG_CONFIG_HOME="$WORK/config" \
  XDG_DATA_HOME="$WORK/data" GSETTINGS_BACKEND=memory
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS QT_LINUX_ACCESSIBILITY_ALWAYS_ON QT_IM_MODULE
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$WORK/log" "$WORK/bin"
chmod 700 "$XDG_RUNTIME_DIR"
PINGER="$BUILD/common/tests/lurena_x_ping"
[ -x "$PINGER" ] || fail "no $PINGER"
source "$HERE/bus_e2e.inc.sh"
SUMMARY=()
ALSO_PAUSED=

ABSTRACT="lurena-e2e-muto-$$"
"$PY" "$HERE/bus_finti.py" "$WORK" "$ABSTRACT" &
FINTI=$!
eventually -t 20 test -e "$WORK/pronto" || fail "the hanging sockets did not start"
PORT=$(cat "$WORK/porta")

end_bus() {
  [ -n "$BUS" ] && { kill -CONT "$BUS"; kill "$BUS"; wait "$BUS"; } 2>/dev/null
  BUS=
}
# The pid of the bus at address $1 (it tells it itself).
bus_pid() {
  DBUS_SESSION_BUS_ADDRESS="$1" dbus-send --session --print-reply --dest=org.freedesktop.DBus \
    /org/freedesktop/DBus org.freedesktop.DBus.GetConnectionUnixProcessID string:org.freedesktop.DBus |
    awk '/uint32/ { print $2 }'
}


# run PROGRAM STATE ADDRESS PAUSE [ENV...]: starts PROGRAM with the session
# bus at ADDRESS ("@" for a new dbus-daemon of the run's own, "@BUS" for the
# one in BUS) and times it.  PAUSE: empty, seconds after the start at which
# that bus is paused (0: before it), or "finestra" (once the window is up,
# then two key presses).  Sets WINDOW_MS, LONGEST_MS and LOG (the relay's
# record); the program is left running in PID, the bus in BUS.  The
# processes in ALSO_PAUSED are paused with the bus.
run() {
  local program=$1 state=$2 address=$3 pause=$4 start window end pings
  shift 4
  case "$address" in
    @) new_bus bus; address=$BUSADDR ;;
    @BUS) address=$BUSADDR ;;
  esac
  LOG="$WORK/log/$program-${#SUMMARY[@]}"
  [ "$pause" = 0 ] && kill -STOP "$BUS" $ALSO_PAUSED
  start=$(now_ms)
  (cd "$BUILD/$program" && exec env "$@" DBUS_SESSION_BUS_ADDRESS="$address" LURENA_BUS_LOG="$LOG" \
    "./$program") >"$WORK/uscita" 2>&1 &
  PID=$!
  case "$pause" in
    ''|finestra|0) ;;
    *) (sleep "$pause"; kill -STOP "$BUS" $ALSO_PAUSED) & ;;
  esac
  window=$(first_window "$PID") || fail "$program, $state: no window in 20 s"
  WINDOW_MS=$(($(now_ms) - start))
  end=$(($(now_ms) + 2000))
  case "$pause" in
    '') ;;
    finestra)
      kill -STOP "$BUS" $ALSO_PAUSED
      xdotool key --window "$window" Tab Tab 2>/dev/null || true
      ;;
    *)
      local at
      at=$(awk -v p="$pause" 'BEGIN { printf "%d", p * 1000 }')
      [ "$end" -ge $((start + at + 1500)) ] || end=$((start + at + 1500))
      ;;
  esac
  pings=$(ping_until "$window" "$end")
  LONGEST_MS=${pings#* }
  if [ "${pings% *}" -eq 0 ]; then
    # The window's thread still waited as the pings ended (Qt connects to the
    # accessibility bus once the first window is up): pinged on, the wait is
    # the two together at most.
    pings=$(ping_until "$window" $(($(now_ms) + 6000)))
    LONGEST_MS=$((LONGEST_MS + ${pings#* }))
  fi
  [ "${pings% *}" -gt 0 ] || fail "$program, $state: the window answered no ping"
  [ "$WINDOW_MS" -lt 20000 ] || fail "$program, $state: first window after $WINDOW_MS ms"
  [ "$LONGEST_MS" -lt 5000 ] || fail "$program, $state: a ping waited $LONGEST_MS ms"
  SUMMARY+=("$(printf '%-11s %-52s %6d ms %6d ms' "$program" "$state" "$WINDOW_MS" "$LONGEST_MS")")
}
end_program() {
  [ -n "$PID" ] && { kill -CONT "$PID"; kill "$PID"; wait "$PID"; } 2>/dev/null
  PID=
}
# The relay answered for the bus (a link ended, or a call answered), or not.
relay_answered() {
  grep -q -e 'NoReply' -e 'nothing reached' -e 'link ended: no bus' -e 'did not answer' "$LOG" 2>/dev/null
}

MUTO="unix:path=$WORK/muto"
PRIMA="unix:path=$WORK/prima-riga"
TCP="tcp:host=127.0.0.1,port=$PORT"
# state | address | paused at | the relay answers for the bus
STATES=(
  "bus working|@||no"
  "first line answered, then nothing|$PRIMA||yes"
  "takes the connection, never answers|$MUTO||yes"
  "the same, abstract name|unix:abstract=$ABSTRACT||yes"
  "the same, tcp|$TCP||yes"
  "queue of connections full|unix:path=$WORK/pieno||yes"
  "list: nothing there, tcp silent, the bus|unix:path=$WORK/nessuno;$TCP;@||yes"
  "dbus-daemon paused at the start|@|0|yes"
  "dbus-daemon paused after 0.2 s|@|0.2|"
  "dbus-daemon paused after 0.45 s|@|0.45|"
  "dbus-daemon paused after 0.8 s|@|0.8|"
  "dbus-daemon paused after 1.1 s|@|1.1|"
  "dbus-daemon paused after 2 s|@|2|"
  "dbus-daemon paused once the window is up|@|finestra|"
)
for program in Zembrini Brolle Numbolario Specchiole; do
  for row in "${STATES[@]}"; do
    IFS='|' read -r state address pause answers <<<"$row"
    if [[ "$address" == *";@" ]]; then
      new_bus bus
      address="${address%@}$BUSADDR"
    fi
    run "$program" "$state" "$address" "$pause"
    end_program
    end_bus
    case "$answers" in
      yes) relay_answered || fail "$program, $state: the relay did not answer for the bus: $(cat "$LOG")" ;;
      no) ! relay_answered || fail "$program, $state: the relay answered for a working bus: $(cat "$LOG")" ;;
    esac
  done
  # An input method reached through the desktop's portal (ibus) connects to
  # the session bus of its own too, from the window's thread.
  run "$program" "ibus through the portal, first line then nothing" "$PRIMA" "" QT_IM_MODULE=ibus IBUS_USE_PORTAL=1
  end_program
done

# --- the accessibility bus ----------------------------------------------------------------------
# A session bus whose accessibility launcher (at-spi-bus-launcher, started by
# the bus) has started the accessibility bus and says that a screen reader
# is on, as Orca does.
a11y_session() {
  new_bus bus
  local got
  got=$(DBUS_SESSION_BUS_ADDRESS="$BUSADDR" dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
    org.a11y.Bus.GetAddress) || fail "no accessibility launcher (package at-spi2-core)"
  A11YADDR=$(echo "$got" | sed -n 's/.*string "\(.*\)"/\1/p')
  DBUS_SESSION_BUS_ADDRESS="$BUSADDR" dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
    org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:IsEnabled variant:boolean:true >/dev/null ||
    fail "the launcher did not take IsEnabled"
  A11Y=$(bus_pid "$A11YADDR")
  [ -n "$A11Y" ] || fail "no accessibility bus at $A11YADDR"
}
a11y_end() {
  end_bus
  [ -n "$A11Y" ] && { kill -CONT "$A11Y"; kill "$A11Y"; } 2>/dev/null
  A11Y=
  xprop -root -remove AT_SPI_BUS 2>/dev/null || true
}
# The screen reader lists program $1's widgets, among them one named $2.
lists() {
  DBUS_SESSION_BUS_ADDRESS="$BUSADDR" timeout 60 "$PY" "$HERE/accessibilita.py" list "$1" >"$WORK/widgets" 2>&1 &&
    grep -q ": $2\$" "$WORK/widgets"
}
declare -A WIDGET=([Zembrini]="Avvio" [Brolle]="Avvio" [Numbolario]="Chi sei" [Specchiole]="Tratto")
for program in Zembrini Brolle Numbolario Specchiole; do
  a11y_session
  run "$program" "accessibility on, both buses working" @BUS ""
  eventually -t 30 lists "$program" "${WIDGET[$program]}" ||
    fail "$program: the screen reader does not see it: $(cat "$WORK/widgets")"
  echo "$program: the screen reader lists $(grep -c . "$WORK/widgets") widgets"
  ! relay_answered || fail "$program: the relay answered for working buses: $(cat "$LOG")"
  # Both buses paused with the window up: keys and pings answered.
  window=$(first_window "$PID")
  kill -STOP "$BUS" "$A11Y"
  t0=$(now_ms)
  xdotool key --window "$window" Tab Tab Tab 2>/dev/null || true
  pings=$(ping_until "$window" $((t0 + 3000)))
  SUMMARY+=("$(printf '%-11s %-52s %9s %6d ms' "$program" "both buses paused with the window up" "" "${pings#* }")")
  [ "${pings#* }" -lt 5000 ] || fail "$program: a ping waited ${pings#* } ms with both buses paused"
  kill -CONT "$BUS" "$A11Y"
  eventually -t 30 lists "$program" "${WIDGET[$program]}" ||
    fail "$program: the screen reader lost it once the buses went on: $(cat "$WORK/widgets")"
  end_program
  # Both buses paused while the program sets up its accessibility.
  ALSO_PAUSED=$A11Y
  for at in 0.15 0.3; do
    run "$program" "accessibility on, both buses paused after $at s" @BUS "$at"
    end_program
    kill -CONT "$BUS" "$A11Y"
  done
  ALSO_PAUSED=
  # The accessibility bus paused before the start.
  kill -STOP "$A11Y"
  run "$program" "accessibility bus paused at the start" @BUS ""
  end_program
  relay_answered || fail "$program: the relay did not answer for the paused accessibility bus: $(cat "$LOG")"
  a11y_end

  # The X root window names a silent accessibility bus.
  new_bus bus
  xprop -root -f AT_SPI_BUS 8s -set AT_SPI_BUS "$MUTO"
  run "$program" "AT_SPI_BUS names a bus that never answers" @BUS ""
  end_program
  relay_answered || fail "$program: the relay did not answer for the silent AT_SPI_BUS: $(cat "$LOG")"
  xprop -root -remove AT_SPI_BUS
  # An org.a11y.Bus service that gives a silent bus's address, then that
  # service paused.
  DBUS_SESSION_BUS_ADDRESS="$BUSADDR" "$PY" "$HERE/accessibilita.py" service "$MUTO" >"$WORK/servizio" 2>&1 &
  SERVIZIO=$!
  eventually -t 20 grep -q ready "$WORK/servizio" || fail "the run's org.a11y.Bus did not start"
  run "$program" "org.a11y.Bus gives a bus that never answers" @BUS ""
  end_program
  relay_answered || fail "$program: the relay did not answer for the silent accessibility bus: $(cat "$LOG")"
  kill -STOP "$SERVIZIO"
  run "$program" "org.a11y.Bus itself paused" @BUS ""
  end_program
  relay_answered || fail "$program: the relay did not answer for the paused org.a11y.Bus: $(cat "$LOG")"
  kill -CONT "$SERVIZIO"; kill "$SERVIZIO"; wait "$SERVIZIO" 2>/dev/null
  SERVIZIO=
  end_bus
done

# --- what a program started by ours gets --------------------------------------------------------
# Zembrini's manual opens through xdg-open (one of the run's own, which
# writes down its environment), with the session bus paused from the start.
cat >"$WORK/bin/xdg-open" <<EOF
#!/bin/sh
env > "$WORK/xdg-open.env"
EOF
chmod +x "$WORK/bin/xdg-open"
new_bus bus
kill -STOP "$BUS"
run Zembrini "bus paused, the manual opened" @BUS "" PATH="$WORK/bin:$PATH"
splash=$(first_window "$PID")
focus "$splash"
xdotool key --window "$splash" alt+a
menu=$(visible_window 'scegli un gioco') || fail "no menu window"
focus "$menu"
menus=$(windows_of "$PID")
xdotool key alt Return
eventually -t 30 more_windows_of "$PID" "$menus" || fail "the menu did not open"
xdotool key Return
eventually -t 20 test -s "$WORK/xdg-open.env" || fail "Zembrini did not open its manual"
got=$(sed -n 's/^DBUS_SESSION_BUS_ADDRESS=//p' "$WORK/xdg-open.env")
[ "$got" = "$BUSADDR" ] || fail "the manual's program got the bus address '$got', not the session's '$BUSADDR'"
grep -q '^AT_SPI_BUS_ADDRESS=\|lurena-bus' "$WORK/xdg-open.env" && fail "the manual's program got the relay's address"
echo "the manual's program got the session's bus address"
end_program
end_bus

echo
printf '%-11s %-52s %9s %9s\n' program state "window" "longest ping"
printf '%s\n' "${SUMMARY[@]}"
echo ok
