#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# e2e: --wm
# Buses that answer late, and buses that break off, with the real parts
# behind them (dbus-daemon; ibus-daemon, package ibus; at-spi2-core's
# launcher and registry), a go-between of the test's own in front
# (bus_tramite.py):
# - a bus that closes the connection in the middle of one of its first ten
#   messages to the program, the session bus and the accessibility bus: the
#   window comes, and its thread answers the window manager's pings (x_ping.c)
#   in under five seconds (a call left waiting on the closed connection held
#   it for ever);
# - an input method whose engine answers each key late (ibus, engine
#   xkb:it::ita, the replies to ProcessKeyEvent held LURENA_IBUS_LATE
#   seconds, a list, by default "0.7 2"): every letter of a name with
#   accented letters, and the Return, reach Numbolario's "Chi Sei?" in
#   order: the greeting has the whole name (read by a screen reader's view,
#   accessibilita.py); and they reach Brolle's "Nuovo utente" on its
#   configuration window: the window shows the player confirmed with the
#   whole name, and on "Esci" the new player's settings file is named with it;
#   So they do with ibus-daemon late as a whole once the typing begins
#   (every message of it held LURENA_IBUS_WHOLE_LATE seconds, by default
#   "0.7 3", the replies to the relay's own Ping too), and with ibus's bus cut in the middle of its
#   message after the twelfth key event of the typing (after "Nicco";
#   ibus-daemon goes on): the relay answers nothing for a bus that is only
#   slow, and the keys typed after the bus has gone reach the field;
# - the accessibility launcher answering late (its replies held
#   LURENA_A11Y_LATE seconds, by default "0.7 2"), started before the
#   program or while it runs, and the session bus late as a whole (every
#   message after the Hello's answer held LURENA_SESSION_LATE seconds, by
#   default "1.5"): the screen reader lists the program.
# Brolle runs the input method's rows too, of those late as a whole only
# the one LURENA_BROLLE_WHOLE_LATE seconds late (by default 0.7).
# LURENA_CUTS (by default "1 2 3 4 5 6 7 8 9 10") names the messages cut
# (LURENA_A11Y_CUTS, if set, those of the accessibility bus);
# LURENA_CUT_PROGRAMS (by default "Zembrini Brolle Specchiole") the programs
# also cut in message 3 (the reply the accessibility bridge waits for);
# LURENA_BUS_PROGRAMS (by default "Numbolario") the programs the launcher's
# rows run.  A blank (" ") leaves a part out.  The run's times, row by row,
# are printed at the end.
set -u
BUILD="$1"
HERE="$(cd "$(dirname "$0")" && pwd)"
source "$HERE/finestre.inc.sh"
WORK=$(mktemp -d)
PY=/usr/bin/python3
PID= BUS= PING= A11YBUS= TRAMITE= IBUS= LAUNCHER= LAUNCHER_TRAMITE=
stop_all() {
  for p in $PID $PING $TRAMITE $LAUNCHER_TRAMITE $IBUS $LAUNCHER; do kill -CONT "$p"; kill "$p"; done 2>/dev/null
  for b in $BUS $A11YBUS; do kill -CONT "$b"; kill "$b"; done 2>/dev/null
  xprop -root -remove AT_SPI_BUS 2>/dev/null
  rm -rf "$WORK"
}
trap stop_all EXIT
fail() {
  echo "FAIL: $*"
  [ -f "$WORK/uscita" ] && { echo "--- program output"; tail -n 20 "$WORK/uscita"; }
  [ -n "${LOG:-}" ] && [ -f "$LOG" ] && { echo "--- the relay's record"; grep -v "late reply" "$LOG" | tail -n 40; }
  echo "--- the rows so far"
  printf '%s\n' "${SUMMARY[@]}"
  exit 1
}
export LC_ALL=C.UTF-8 HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/run" XDG_CONFIG_HOME="$WORK/config" \
  XDG_DATA_HOME="$WORK/data" XDG_CACHE_HOME="$WORK/cache" GSETTINGS_BACKEND=memory
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS QT_LINUX_ACCESSIBILITY_ALWAYS_ON QT_IM_MODULE IBUS_ADDRESS
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$WORK/log"
chmod 700 "$XDG_RUNTIME_DIR"
PINGER="$BUILD/common/tests/lurena_x_ping"
[ -x "$PINGER" ] || fail "no $PINGER"
source "$HERE/bus_e2e.inc.sh"
SUMMARY=()

end_pid() { # the variable named $1
  local p=${!1}
  [ -n "$p" ] && { kill -CONT "$p"; kill "$p"; wait "$p"; } 2>/dev/null
  printf -v "$1" '%s' ""
}
# A go-between at $WORK/$1 to the bus at $2: bus_tramite.py MODE...
tramite() {
  local at="$WORK/$1" upstream=$2
  shift 2
  rm -f "$at" "$at.pronto" "$at.tagli"
  "$PY" "$HERE/bus_tramite.py" "$at" "$upstream" "$@" 2>>"$WORK/tramite.log" &
  TRAMITE=$!
  eventually -t 20 test -e "$at.pronto" || fail "the go-between did not start"
}
# start PROGRAM ROW [ENV...]: the program with the session bus at ADDR.
start() {
  local program=$1 row=$2
  shift 2
  LOG="$WORK/log/$program-${#SUMMARY[@]}"
  START=$(now_ms)
  (cd "$BUILD/$program" && exec env "$@" DBUS_SESSION_BUS_ADDRESS="$ADDR" LURENA_BUS_LOG="$LOG" \
    "./$program") >"$WORK/uscita" 2>&1 &
  PID=$!
  WINDOW=$(first_window "$PID") || fail "$program, $row: no window in 20 s"
  WINDOW_MS=$(($(now_ms) - START))
}
# The window answers: no ping left 5 s unanswered over 2 s.
answers() {
  local pings
  pings=$(ping_until "$WINDOW" $(($(now_ms) + 2000)))
  LONGEST_MS=${pings#* }
  [ "${pings% *}" -gt 0 ] || fail "$1: the window answered no ping"
  [ "$LONGEST_MS" -lt 5000 ] || fail "$1: a ping waited $LONGEST_MS ms"
}
row() {
  SUMMARY+=("$(printf '%-11s %-58s %6s ms %6s ms' "$1" "$2" "$3" "$4")")
}

CUTS=${LURENA_CUTS:-1 2 3 4 5 6 7 8 9 10}

# --- the accessibility stack ---------------------------------------------------------------------
# A session bus whose launcher runs behind a go-between that holds its
# replies $1 seconds; the launcher is started now.  A screen reader is on.
launcher() {
  tramite lanciatore "$SESSION" servizio-tardo "$1"
  LAUNCHER_TRAMITE=$TRAMITE
  TRAMITE=
  DBUS_SESSION_BUS_ADDRESS="unix:path=$WORK/lanciatore" /usr/libexec/at-spi-bus-launcher --launch-immediately \
    >>"$WORK/launcher.log" 2>&1 &
  LAUNCHER=$!
  eventually -t 30 name_owned org.a11y.Bus || fail "the accessibility launcher did not start"
  DBUS_SESSION_BUS_ADDRESS="$SESSION" timeout 30 dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
    org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:ScreenReaderEnabled variant:boolean:true \
    >/dev/null || fail "the launcher did not take ScreenReaderEnabled"
  local got
  got=$(DBUS_SESSION_BUS_ADDRESS="$SESSION" timeout 30 dbus-send --session --print-reply --dest=org.a11y.Bus \
    /org/a11y/bus org.a11y.Bus.GetAddress) || fail "the launcher gave no address"
  A11YADDR=$(echo "$got" | sed -n 's/.*string "\(.*\)"/\1/p')
  A11YBUS=$(DBUS_SESSION_BUS_ADDRESS="$A11YADDR" dbus-send --session \
    --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.GetConnectionUnixProcessID string:org.freedesktop.DBus | awk '/uint32/ { print $2 }')
  [ -n "$A11YBUS" ] || fail "no accessibility bus"
}
name_owned() {
  DBUS_SESSION_BUS_ADDRESS="$SESSION" dbus-send --session --print-reply --dest=org.freedesktop.DBus \
    /org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q "boolean true"
}
end_launcher() {
  end_pid LAUNCHER
  end_pid LAUNCHER_TRAMITE
  # The accessibility bus the launcher started (its registry goes with it).
  [ -n "$A11YBUS" ] && kill "$A11YBUS" 2>/dev/null
  A11YBUS=
  eventually -t 20 not name_owned org.a11y.Bus || fail "org.a11y.Bus still owned"
}
# COMMAND... comes true within $1 seconds (by the clock: a screen reader's
# look takes a second or more).
within() {
  local end=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.2
  done
}
# The screen reader lists program $1 with a widget named $2.
lists() {
  DBUS_SESSION_BUS_ADDRESS="$SESSION" timeout 60 "$PY" "$HERE/accessibilita.py" list "$1" >"$WORK/widgets" 2>&1 &&
    grep -qF ": $2" "$WORK/widgets"
}
declare -A WIDGET=([Zembrini]="Avvio" [Brolle]="Avvio" [Numbolario]="Chi sei" [Specchiole]="Tratto")
# --- a bus that closes in the middle of a message ------------------------------------------------
# The session bus with the accessibility launcher on it, a screen reader on
# (so that the program has some ten messages to get); the program reaches it
# through a go-between that cuts it.
new_bus sessione
ADDR=$BUSADDR SESSION=$BUSADDR
launcher 0
for n in $CUTS; do
  tramite taglio "$SESSION" taglia "$n"
  ADDR="unix:path=$WORK/taglio"
  start Numbolario "session bus cut in its message $n"
  answers "session bus cut in its message $n"
  cut=$(cat "$WORK/taglio.tagli" 2>/dev/null | head -1)
  row Numbolario "session bus cut in its message $n${cut:+ (cut)}" "$WINDOW_MS" "$LONGEST_MS"
  end_pid PID
  end_pid TRAMITE
done
# Every program, cut in the reply the accessibility bridge waits for first.
for program in ${LURENA_CUT_PROGRAMS:-Zembrini Brolle Specchiole}; do
  tramite taglio "$SESSION" taglia 3
  ADDR="unix:path=$WORK/taglio"
  start "$program" "session bus cut in its message 3"
  answers "$program, session bus cut in its message 3"
  cut=$(cat "$WORK/taglio.tagli" 2>/dev/null | head -1)
  row "$program" "session bus cut in its message 3${cut:+ (cut)}" "$WINDOW_MS" "$LONGEST_MS"
  end_pid PID
  end_pid TRAMITE
done
ADDR=$SESSION
# The accessibility bus (the launcher's, with its registry), named at the X
# root window, cut.
for n in ${LURENA_A11Y_CUTS:-$CUTS}; do
  tramite taglio "$A11YADDR" taglia "$n"
  xprop -root -f AT_SPI_BUS 8s -set AT_SPI_BUS "unix:path=$WORK/taglio"
  start Numbolario "accessibility bus cut in its message $n"
  answers "accessibility bus cut in its message $n"
  xdotool key --window "$WINDOW" Tab Tab 2>/dev/null || true
  answers "accessibility bus cut in its message $n, keys"
  cut=$(cat "$WORK/taglio.tagli" 2>/dev/null | head -1)
  row Numbolario "accessibility bus cut in its message $n${cut:+ (cut)}" "$WINDOW_MS" "$LONGEST_MS"
  end_pid PID
  end_pid TRAMITE
done
xprop -root -remove AT_SPI_BUS
end_launcher

for late in ${LURENA_A11Y_LATE:-0.7 2}; do
  for program in ${LURENA_BUS_PROGRAMS:-Numbolario}; do
    launcher "$late"
    start "$program" "launcher ${late} s late, started before"
    within 40 lists "$program" "${WIDGET[$program]}" ||
      fail "$program, launcher $late s late: the screen reader does not list it: $(cat "$WORK/widgets")"
    row "$program" "launcher ${late} s late, started before: listed" "$WINDOW_MS" "-"
    grep -q 'NoReply' "$LOG" && fail "$program, launcher $late s late: the relay answered for it"
    end_pid PID
    end_launcher

    start "$program" "launcher ${late} s late, started while it runs"
    sleep 1
    launcher "$late"
    within 40 lists "$program" "${WIDGET[$program]}" ||
      fail "$program, launcher $late s late, started later: the screen reader does not list it: $(cat "$WORK/widgets")"
    answers "$program, launcher $late s late, started later"
    row "$program" "launcher ${late} s late, started while it runs: listed" "$WINDOW_MS" "$LONGEST_MS"
    grep -q 'NoReply' "$LOG" && fail "$program, launcher $late s late, started later: the relay answered for it"
    end_pid PID
    end_launcher
  done
done

# The session bus late as a whole, behind a go-between, the launcher on it
# answering at once.
for late in ${LURENA_SESSION_LATE:-1.5}; do
  for program in ${LURENA_BUS_PROGRAMS:-Numbolario}; do
    launcher 0
    tramite sessione-lenta "$SESSION" tutto-tardi "$late" 2
    ADDR="unix:path=$WORK/sessione-lenta"
    start "$program" "session bus ${late} s late as a whole"
    within 60 lists "$program" "${WIDGET[$program]}" ||
      fail "$program, session bus $late s late: the screen reader does not list it: $(cat "$WORK/widgets")"
    answers "$program, session bus $late s late"
    row "$program" "session bus ${late} s late as a whole: listed" "$WINDOW_MS" "$LONGEST_MS"
    grep -q 'NoReply' "$LOG" && fail "$program, session bus $late s late: the relay answered for it"
    end_pid PID
    end_pid TRAMITE
    ADDR=$SESSION
    end_launcher
  done
done

# --- an input method answering late --------------------------------------------------------------
# ibus-daemon of the run's own, its xkb engine for the Italian keyboard; the
# program reaches it through a go-between that holds the replies to its keys.
DBUS_SESSION_BUS_ADDRESS="$SESSION" ibus-daemon --xim=false --panel=disable --emoji-extension=disable --single --replace \
  >>"$WORK/ibus.log" 2>&1 &
IBUS=$!
ibus_address() {
  IBUSADDR=$(sed -n 's/^IBUS_ADDRESS=//p' "$XDG_CONFIG_HOME"/ibus/bus/* 2>/dev/null | head -1)
  [ -n "$IBUSADDR" ] && IBUS_ADDRESS="$IBUSADDR" ibus list-engine >/dev/null 2>&1
}
eventually -t 30 ibus_address || fail "ibus-daemon did not start (package ibus)"
# (It would set the X server's keyboard to Italian too, where setxkbmap is
# installed: xdotool types whatever the keyboard.)
IBUS_ADDRESS="$IBUSADDR" ibus engine xkb:it::ita 2>>"$WORK/ibus.log"
[ "$(IBUS_ADDRESS="$IBUSADDR" ibus engine 2>/dev/null)" = "xkb:it::ita" ] || fail "no engine xkb:it::ita"
launcher 0
NAME="NiccolòPerchéPiùGiàLìè"
# The ways ibus is reached, a row each: what the row says, then the
# go-between's mode.
IBUS_ROWS=()
for late in ${LURENA_IBUS_LATE:-0.7 2}; do
  IBUS_ROWS+=("engine ${late} s late|risposte-tarde ProcessKeyEvent $late")
done
for late in ${LURENA_IBUS_WHOLE_LATE:-0.7 3}; do
  IBUS_ROWS+=("ibus ${late} s late as a whole from the first key|tutto-tardi $late ProcessKeyEvent")
done
IBUS_ROWS+=("ibus's bus cut after Nicco|taglia-dopo ProcessKeyEvent 12")
# The go-between of row $1 in front of ibus, and the address file that names it.
ibus_tramite() {
  local mode
  IFS='|' read -r _ mode <<<"$1"
  # shellcheck disable=SC2086 # the mode's words
  tramite ibus "$IBUSADDR" $mode
  printf 'IBUS_ADDRESS=unix:path=%s\nIBUS_DAEMON_PID=%s\n' "$WORK/ibus" "$IBUS" >"$WORK/ibus.indirizzo"
}
# After row $2 of program $1: the relay answered for no bus that was only
# slow, and where the bus was cut, it was cut in the typing.
ibus_checked() {
  case "$2" in
    *cut*)
      [ -s "$WORK/ibus.tagli" ] || fail "$1, $2: ibus's bus was not cut"
      grep -q 'the key not taken' "$LOG" || fail "$1, $2: no key went on after the cut: $(tail -n 20 "$LOG")"
      ;;
  esac
  grep -q 'NoReply' "$LOG" && fail "$1, $2: the relay answered for it"
  return 0
}
for ibus_row in "${IBUS_ROWS[@]}"; do
  what=${ibus_row%%|*}
  ibus_tramite "$ibus_row"
  start Numbolario "$what" QT_IM_MODULE=ibus IBUS_ADDRESS_FILE="$WORK/ibus.indirizzo"
  focus "$WINDOW"
  xdotool key alt+c
  chi=$(visible_window "^Chi Sei") || fail "$what: no Chi Sei window"
  focus "$chi"
  t0=$(now_ms)
  xdotool type --delay 40 "$NAME"
  xdotool key Return
  within 40 lists Numbolario "Ciao $NAME!" ||
    fail "$what: no greeting with the whole name: $(grep -i ciao "$WORK/widgets")"
  row Numbolario "$what: the name typed, greeted" "$WINDOW_MS" "$(($(now_ms) - t0))"
  ibus_checked Numbolario "$what"
  end_pid PID
  end_pid TRAMITE
done
# Brolle: the splash's picture button, the menu window's "Configurazione",
# the option "Nuovo utente", the name typed and confirmed; "Esci" then saves
# the new player's settings in a file named with the whole name.
PLAYERS="$XDG_DATA_HOME/ImpostazioniProgrammiLurena/Brolle"
read -r SW SH < <(xdotool getdisplaygeometry)
covers_screen() {
  local X= Y= WIDTH=0 HEIGHT=0 SCREEN= WINDOW=
  eval "$(xdotool getwindowgeometry --shell "$1" 2>/dev/null)"
  [ "$WIDTH" -eq "$SW" ] && [ "$HEIGHT" -eq "$SH" ]
}
has_keyboard() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
players() { ls "$PLAYERS" 2>/dev/null | paste -sd' '; }
# The configuration window of the Brolle started, ready for the keys: the
# option "Nuovo utente" chosen (in CONF, its window).
brolle_new_player() {
  local X Y WIDTH HEIGHT SCREEN WINDOW m
  eventually -t 120 covers_screen "$1" || fail "$2: the splash does not fill the screen"
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove $((X + WIDTH * 4800 / 9600)) $((Y + HEIGHT * 6120 / 7200)) click 1
  eventually -t 120 not xdotool search --onlyvisible --name '^Brolle$' >/dev/null || fail "$2: the splash stays"
  eventually -t 120 eval 'm=$(xdotool search --onlyvisible --class Brolle 2>/dev/null | tail -1) && [ -n "$m" ]' ||
    fail "$2: no menu"
  eventually -t 120 covers_screen "$m" || fail "$2: the menu does not fill the screen"
  eventually -t 120 has_keyboard "$m" || fail "$2: the menu does not take the keyboard"
  eval "$(xdotool getwindowgeometry --shell "$m")"
  xdotool mousemove $((X + 40)) $((Y + 10)) click 1 # "Configurazione"
  CONF=$(visible_window '^Brolle - Configurazione$') || fail "$2: no configuration window"
  eventually -t 30 has_keyboard "$CONF" || fail "$2: the configuration window does not take the keyboard"
  eval "$(xdotool getwindowgeometry --shell "$CONF")"
  # "Nuovo utente": design (800, 3030) of 13200 x 9240 twips below the menu bar.
  xdotool mousemove $((X + WIDTH * 800 / 13200)) $((Y + 25 + (HEIGHT - 25) * 3030 / 9240)) click 1
}
brolle_exit() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$CONF")"
  xdotool mousemove $((X + 20)) $((Y + 10)) click 1 # "Esci"
}
for ibus_row in "${IBUS_ROWS[@]}"; do
  what=${ibus_row%%|*}
  case "$what" in *"as a whole"*) [[ "$what" == *" ${LURENA_BROLLE_WHOLE_LATE:-0.7} s "* ]] || continue ;; esac
  ibus_tramite "$ibus_row"
  rm -rf "$PLAYERS"
  start Brolle "$what" QT_IM_MODULE=ibus IBUS_ADDRESS_FILE="$WORK/ibus.indirizzo"
  brolle_new_player "$WINDOW" "Brolle, $what"
  t0=$(now_ms)
  xdotool type --delay 40 "$NAME"
  xdotool key Return
  # The window shows the player confirmed (a label of the whole name), then "Esci".
  within 40 lists Brolle "$NAME" ||
    fail "Brolle, $what: the whole name not confirmed: $(grep -F "${NAME:0:3}" "$WORK/widgets")"
  brolle_exit
  eventually -t 40 test -f "$PLAYERS/$NAME.ini" ||
    fail "Brolle, $what: no file named with the whole name; the players' files: $(players)"
  row Brolle "$what: the new player's name typed, saved" "$WINDOW_MS" "$(($(now_ms) - t0))"
  ibus_checked Brolle "$what"
  end_pid PID
  end_pid TRAMITE
done
end_launcher
end_pid IBUS
end_pid BUS

echo
printf '%-11s %-58s %9s %9s\n' program row "window" "longest ping / typing"
printf '%s\n' "${SUMMARY[@]}"
echo ok
