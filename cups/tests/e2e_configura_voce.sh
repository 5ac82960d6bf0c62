#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# e2e: --sound
# End to end: the configuration window's voice tab.  The menu opens the
# configuration; on "Suoni e voce" the speed goes up a page, another voice is
# chosen, the balloon is switched on and "Prova voce" says the sample text
# with its balloon; "Esci" writes the new speed and voice into the player's file.
# Only -u, not -e: every step that can go wrong is checked and ends in fail,
# which shows the logs; an unchecked xdotool call that fails goes on.
set -u
source "$(dirname "$0")/brolle_e2e.inc.sh" "$1"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
export LURENA_SPEECH_LOG="$work/speech.log"
touch "$LURENA_SPEECH_LOG"
MB=25 # menu bar height

# Screen point of a design position ($1, $2 twips) of the window's 13200 x 9240 client.
punto() {
    PX=$(( X + WIDTH * $1 / 13200 ))
    PY=$(( Y + MB + (HEIGHT - MB) * $2 / 9240 ))
}
# Clicks come to the program in order: none waits for the one before.
clicca() { punto "$1" "$2"; xdotool mousemove "$PX" "$PY" click 1; }

avvia
inizia
# The menu bar's first entry, "Configurazione".
m=$(xdotool getwindowfocus)
eval "$(xdotool getwindowgeometry --shell "$m")"
xdotool mousemove $(( X + 40 )) $(( Y + 10 )) click 1
w=$(visible_window '^Brolle - Configurazione$') || fail "no configuration window"
eventually -t 30 has_keyboard "$w" || fail "the configuration window does not take the keyboard"
eval "$(xdotool getwindowgeometry --shell "$w")"

clicca 9840 900     # tab "Suoni e voce"
clicca 3900 6450    # speed: one page to the right (130 -> 140)
punto 360 1740      # the voice list: its third entry
xdotool mousemove $(( PX + 40 )) $(( PY + 2 * (HEIGHT - MB) * 290 / 9240 + 12 )) click 1
clicca 5310 5250    # "Fumetto visibile"
# The box's own sentence, said before the voice test (when it is said).
eventually -t 20 grep -q $'^Il fumetto è visibile.\t1$' "$LURENA_SPEECH_LOG" || true
clicca 1680 5370    # "Prova voce"
eventually -t 30 grep -q $'^Questa è la mia voce.\t1$' "$LURENA_SPEECH_LOG" || fail "the voice test was not said with its balloon"
echo "voice test said with its balloon: ok"
if [ -n "${LURENA_E2E_SHOT:-}" ]; then
    sleep 0.3
    import -window root "$LURENA_E2E_SHOT"
fi

# "Esci": the settings are written (speed on line 1, balloon on line 4, voice
# on line 49 of the player's file).
xdotool mousemove $(( X + 20 )) $(( Y + 10 )) click 1
FILE="$cartella/_predefinito.INI"
eventually -t 30 test -s "$FILE" || fail "no settings file written"
speed=$(sed -n 1p "$FILE" | tr -d '\r ')
balloon=$(sed -n 4p "$FILE" | tr -d '\r ')
voice=$(sed -n 49p "$FILE" | tr -d '\r')
[ "$speed" = 140 ] || fail "speed $speed, not 140"
[ "$balloon" = True ] || fail "balloon $balloon"
case "$voice" in
    \"\{it+*\}\"|\{it+*\}) echo "voice $voice: ok" ;;
    *) fail "voice $voice is not a variant of the Italian voice" ;;
esac
echo "speed and balloon saved: ok"
