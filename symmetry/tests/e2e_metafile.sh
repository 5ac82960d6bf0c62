#!/bin/bash
# e2e: --wm
# SPDX-License-Identifier: GPL-3.0-or-later
# End to end: the real Specchiole under Xvfb and a window manager opens
# pictures chosen in its open dialog (Ctrl+I; the folder typed, the file
# picked in the dialog's list) into the overlay: an EMF with a bitmap made by
# LibreOffice, which shows within a few seconds; a WMF of our own; a picture
# whose drawing would take long, while the window answers a stroke and
# repaints, given up with Esc without a word; then a damaged EMF, refused
# with a message, the overlay kept as it was; last, the program closed while
# the long picture loads: it ends at once, and its helper with it.  What the screen shows is read
# from screenshots.  With LURENA_E2E_SHOTS=<folder> the screen is kept there
# while the long picture loads and after.
set -u
source "$(dirname "$0")/specchiole_e2e.inc.sh" "$1"
HERE="$(cd "$(dirname "$0")" && pwd)"
PICS="$WORK/immagini"
mkdir -p "$PICS"
# In the dialog's list: 1 con_immagine.emf, 2 disegno.wmf, 3 lento.wmf,
# 4 rovinato.emf.
cp "$HERE/fixtures/con_immagine.emf" "$HERE/fixtures/disegno.wmf" "$PICS/"
head -c 300 "$HERE/fixtures/disegno.emf" > "$PICS/rovinato.emf"
# A sound picture, 4000 x 3000 pixels, of three thousand ellipses: its
# drawing needs far more processor time than the helper may take.
python3 - "$PICS/lento.wmf" <<'PY'
import struct, sys
W, H, N = 4000, 3000, 3000
def rec(function, *words):
    return struct.pack('<IH', 3 + len(words), function) + struct.pack('<%dh' % len(words), *words)
recs = [rec(0x0103, 8), rec(0x020B, 0, 0), rec(0x020C, H, W),      # anisotropic, window
        rec(0x02FC, 0, 0x00FF, 0x0080, 0), rec(0x012D, 0)]           # an orange brush
recs += [rec(0x0418, H - i % 7, W - i % 5, i % 3, i % 11) for i in range(N)]  # ELLIPSE
recs.append(rec(0))
body = b''.join(recs)
head = struct.pack('<IHhhhhHI', 0x9AC6CDD7, 0, 0, 0, W, H, 96, 0)
checksum = 0
for (word,) in struct.iter_unpack('<H', head):
    checksum ^= word
header = struct.pack('<HHHIHIH', 1, 9, 0x0300, 9 + len(body) // 2, 1, 7, 0)
open(sys.argv[1], 'wb').write(head + struct.pack('<H', checksum) + header + body)
PY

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
# The gold areas of the screen at least 20 pixels wide and high, as WxH+X+Y.
gold_areas() {
    import -window root "$WORK/screen.png" 2>/dev/null &&
        convert "$WORK/screen.png" -fill black +opaque "rgb(255,215,0)" -fill white -opaque "rgb(255,215,0)" \
            -define connected-components:verbose=true -connected-components 4 null: 2>/dev/null |
        awk '$NF == "gray(255)" || $NF == "srgb(255,255,255)" { split($2, s, "[x+]"); if (s[1] >= 20 && s[2] >= 20) print $2 }'
}
# The drawing helper the program has started, if one runs.
helper() { pgrep -P "$PID" -f specchiole-metafile; }
shot() { [ -n "${LURENA_E2E_SHOTS:-}" ] && import -window root "$LURENA_E2E_SHOTS/$1.png"; true; }
# Opens the dialog, goes to the pictures' folder by typing it, then picks
# entry $1 (1: the first) of the dialog's list with the keyboard.
choose() {
    xdotool windowactivate --sync "$WID" 2>/dev/null
    xdotool key --clearmodifiers ctrl+i
    DLG=$(timeout 20 xdotool search --sync --onlyvisible --name '^Apri file$' | head -1)
    [ -n "$DLG" ] || fail "no open dialog"
    xdotool windowactivate --sync "$DLG" 2>/dev/null
    focus "$DLG"
    xdotool type --delay 20 "$PICS/"
    xdotool key Return
    # The dialog fills its list of the folder from a thread of its own and
    # sorts it a moment later; nothing outside the dialog tells when that is
    # done, and a key in the list before it picks the wrong entry.
    sleep 1
    # From the name field back to the list; the last entry and the first
    # (a move selects only when it changes the current entry), then down.
    # The keys come to the dialog in order, each taken before the next.
    xdotool key shift+Tab
    xdotool key End Home
    for _ in $(seq 2 "$1"); do xdotool key Down; done
    xdotool key Return
    for _ in $(seq 1 100); do
        xdotool search --onlyvisible --name '^Apri file$' > /dev/null 2>&1 || return 0
        sleep 0.1
    done
    fail "the open dialog stays open"
}

start_program

# A picture with a bitmap, made by another program: it shows within a few
# seconds.  The bitmap's quarters: red, green (0,192,0) / blue, gold.
GOLD_BEFORE=$(gold_areas)
choose 1
T0=$(date +%s%N)
GOLD=
for _ in $(seq 1 50); do
    GOLD=$(gold_areas | grep -vxF "${GOLD_BEFORE:-none}" | head -1)
    [ -n "$GOLD" ] && break
    sleep 0.1
done
[ -n "$GOLD" ] || fail "no bitmap on the screen"
MS=$((($(date +%s%N) - T0) / 1000000))
GX=$(echo "$GOLD" | cut -d+ -f2); GY=$(echo "$GOLD" | cut -d+ -f3)
[ "$(pixel $((GX - 5)) $((GY + 5)))" = "0,0,255" ] || fail "no blue quarter beside the gold: $(pixel $((GX - 5)) $((GY + 5)))"
[ "$(pixel $((GX + 5)) $((GY - 5)))" = "0,192,0" ] || fail "no green quarter above the gold: $(pixel $((GX + 5)) $((GY - 5)))"
echo "emf with a bitmap chosen in the dialog: ok (on the screen $MS ms after the dialog closed)"

# The picture (200 x 150): a red rectangle at (20, 20)-(100, 80) outlined in
# black, a blue ellipse at (110, 20)-(190, 80), a green triangle down to
# (20..100, 140), "Ciao" at (110, 95), on a transparent ground.  Where it lies
# on the screen is found from its red fill, 78 x 58 pixels from (21, 21).
choose 2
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

# A picture that takes long: the window answers meanwhile (a stroke is
# drawn and shown), the overlay stays as it was, and Esc gives it up.
choose 3
for _ in $(seq 1 30); do
    [ -n "$(helper)" ] && break
    sleep 0.1
done
[ -n "$(helper)" ] || fail "no drawing helper at work"
T0=$(date +%s%N)
mirror_stroke
MS=$((($(date +%s%N) - T0) / 1000000))
stroke_shown() { [ "$(pixel $((CX + 80)) $((CY + 100)))" = "255,0,0" ]; }
eventually stroke_shown ||
    fail "the stroke is not shown while the picture loads: $(pixel $((CX + 80)) $((CY + 100)))"
[ -n "$(helper)" ] || fail "the picture was done before the stroke: nothing shown about a slow one"
[ "$(red_box)" = "$BOX" ] || fail "the overlay changed while loading: $(red_box), was $BOX"
shot caricamento
echo "while a slow picture loads the window answers: ok (a stroke drawn and shown in $MS ms)"
xdotool windowactivate --sync "$WID" 2>/dev/null
xdotool key Escape
for _ in $(seq 1 20); do
    [ -z "$(helper)" ] && break
    sleep 0.1
done
[ -z "$(helper)" ] || fail "Esc did not stop the drawing helper"
# No message: nothing tells that none comes, so a second after the helper
# has gone.
sleep 1
xdotool search --onlyvisible --name '^Specchiole$' 2>/dev/null | grep -qv "^$WID\$" &&
    fail "a message after Esc"
[ "$(red_box)" = "$BOX" ] || fail "the overlay changed after Esc: $(red_box), was $BOX"
kill -0 $PID 2>/dev/null || fail "the program ended"
shot dopo_esc
echo "the slow picture given up with Esc: ok"

# A damaged EMF: a message, and the overlay as it was.
choose 4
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

# Closed while the long picture loads: the program ends, its helper too.
choose 3
HELPER=
for _ in $(seq 1 30); do
    HELPER=$(helper | head -1)
    [ -n "$HELPER" ] && break
    sleep 0.1
done
[ -n "$HELPER" ] || fail "no drawing helper at work"
wmctrl -i -c "$WID"
timeout 10 tail --pid="$PID" -f /dev/null || fail "the program did not end while a picture loaded"
wait "$PID" || fail "the program ended with $?"
PID=
# Gone, or at most a zombie left to init: nothing runs.
STATE=$(ps -o stat= -p "$HELPER" 2>/dev/null)
[ -z "$STATE" ] || [ "${STATE:0:1}" = Z ] || { kill -9 "$HELPER"; fail "the drawing helper outlived the program ($STATE)"; }
echo "closed while a picture loads: ok"
