#!/bin/bash
# e2e: --wm
# SPDX-License-Identifier: GPL-3.0-or-later
# End to end: the real Specchiole under Xvfb and a window manager opens a WMF
# picture chosen in its open dialog (Ctrl+I; the folder typed, the file picked
# in the dialog's list) into the overlay, then refuses a damaged EMF with a
# message and keeps the overlay as it was.  What the screen shows is read
# from screenshots.
set -u
source "$(dirname "$0")/specchiole_e2e.inc.sh" "$1"
HERE="$(cd "$(dirname "$0")" && pwd)"
PICS="$WORK/immagini"
mkdir -p "$PICS"
cp "$HERE/fixtures/disegno.wmf" "$PICS/"
head -c 300 "$HERE/fixtures/disegno.emf" > "$PICS/rovinato.emf"

fail() {
    echo "FAIL: $*"
    import -window root "$WORK/fail.png" 2>/dev/null && echo "screen kept in $WORK/fail.png (removed at exit)"
    exit 1
}
# The colour of screen pixel ($1, $2) as "r,g,b".
pixel() {
    import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null |
        sed -n 's/^0,0: (\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p'
}
# The pure red areas of the screen (the palette's swatch is one), as WxH+X+Y.
red_areas() {
    import -window root "$WORK/screen.png" 2>/dev/null &&
        convert "$WORK/screen.png" -fill black +opaque "rgb(255,0,0)" -fill white -opaque "rgb(255,0,0)" \
            -define connected-components:verbose=true -connected-components 4 null: 2>/dev/null |
        awk '$NF == "gray(255)" || $NF == "srgb(255,255,255)" { print $2 }'
}
# The area of the picture's red rectangle: 78 x 58 pixels.
red_box() {
    red_areas | grep '^78x58+' | head -1
}
# Opens the dialog, goes to the pictures' folder by typing it, then picks
# entry $1 (1: the first) of the dialog's list with the keyboard.
choose() {
    xdotool windowactivate --sync "$WID" 2>/dev/null
    xdotool key --clearmodifiers ctrl+i
    DLG=$(timeout 20 xdotool search --sync --onlyvisible --name '^Apri file$' | head -1)
    [ -n "$DLG" ] || fail "no open dialog"
    xdotool windowactivate --sync "$DLG" 2>/dev/null
    sleep 0.5
    xdotool type --delay 20 "$PICS/"
    xdotool key Return
    sleep 1
    # From the name field back to the list; the last entry and the first
    # (a move selects only when it changes the current entry), then down.
    xdotool key shift+Tab
    sleep 0.3
    xdotool key End Home
    for _ in $(seq 2 "$1"); do xdotool key Down; done
    sleep 0.3
    xdotool key Return
    for _ in $(seq 1 100); do
        xdotool search --onlyvisible --name '^Apri file$' > /dev/null 2>&1 || return 0
        sleep 0.1
    done
    fail "the open dialog stays open"
}

start_program

# The picture (200 x 150): a red rectangle at (20, 20)-(100, 80) outlined in
# black, a blue ellipse at (110, 20)-(190, 80), a green triangle down to
# (20..100, 140), "Ciao" at (110, 95), on a transparent ground.  Where it lies
# on the screen is found from its red fill, 78 x 58 pixels from (21, 21).
choose 1
BOX=
for _ in $(seq 1 100); do
    BOX=$(red_box)
    [ -n "$BOX" ] && break
    sleep 0.1
done
[ -n "$BOX" ] || fail "no red rectangle of the picture on the screen: $(red_areas | tr '\n' ' ')"
OX=$(( $(echo "$BOX" | cut -d+ -f2) - 21 ))
OY=$(( $(echo "$BOX" | cut -d+ -f3) - 21 ))
[ "$(pixel $((OX + 150)) $((OY + 50)))" = "0,0,255" ] || fail "no blue ellipse: $(pixel $((OX + 150)) $((OY + 50)))"
[ "$(pixel $((OX + 60)) $((OY + 125)))" = "0,128,0" ] || fail "no green triangle: $(pixel $((OX + 60)) $((OY + 125)))"
# Between the shapes the canvas shows through, as above the picture.
[ "$(pixel $((OX + 105)) $((OY + 50)))" = "$(pixel $((OX + 105)) $((OY - 10)))" ] ||
    fail "the picture's ground is not transparent"
echo "wmf chosen in the dialog: ok"

# A damaged EMF: a message, and the overlay as it was.
choose 2
MSG=
for _ in $(seq 1 100); do
    MSG=$(xdotool search --onlyvisible --name '^Specchiole$' 2>/dev/null | grep -v "^$WID\$" | head -1)
    [ -n "$MSG" ] && break
    sleep 0.1
done
[ -n "$MSG" ] || fail "no message for the damaged file"
kill -0 $PID 2>/dev/null || fail "the program ended"
xdotool windowactivate --sync "$MSG" 2>/dev/null
xdotool key Return
for _ in $(seq 1 100); do
    xdotool search --onlyvisible --name '^Specchiole$' 2>/dev/null | grep -qv "^$WID\$" || break
    sleep 0.1
done
[ "$(red_box)" = "$BOX" ] || fail "the overlay changed: $(red_box), was $BOX"
[ "$(pixel $((OX + 150)) $((OY + 50)))" = "0,0,255" ] || fail "the overlay changed"
kill -0 $PID 2>/dev/null || fail "the program ended"
echo "damaged emf refused: ok"
