#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Numbolario end to end: a name, table 7 as a list, the clock, the answers with
# two mistakes, the check with Enter, and the register's bytes.
set -euo pipefail
# Window titles and texts are matched the same way whatever the caller's locale.
export LC_ALL=C.UTF-8
build="$1"
exe="$build/Numbolario/Numbolario"
source "$(dirname "$0")/attese.inc.sh"
work="$(mktemp -d)"
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
export HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
cd "$work"
"$exe" >"$work/log" 2>&1 &
pid=$!

win=$(xdotool search --sync --onlyvisible --name "^Le Numbole" | head -1)
eventually -t 30 test -f "$work/Numbolario.txt" || { echo "register not created at start"; exit 1; }
[ ! -s "$work/Numbolario.txt" ] || { echo "register not empty"; exit 1; }

focus "$win"
xdotool key alt+c                      # Chi sei
focus "$(visible_window "^Chi Sei")"
xdotool type --delay 30 "Giulia"
xdotool key Return                     # name given
focus "$(visible_window "^Numbolario")"
xdotool key Return                     # "Ciao Giulia!"
closed "^Numbolario" || { echo "the greeting stayed"; exit 1; }
focus "$win"
xdotool key alt+t                      # attempts: keep "al primo colpo"
focus "$(visible_window "quanti tentativi")"
xdotool key Return
closed "quanti tentativi" || { echo "the attempts window stayed"; exit 1; }
focus "$win"
# Table 7: its button lies right of the centre of the window, near the top.
eval "$(xdotool getwindowgeometry --shell "$win")"
xdotool mousemove $((X + WIDTH / 2 + 29)) $((Y + HEIGHT / 2 - 92)) click 1
xdotool key alt+v                      # pronti, attenti ... VIA!
list=$(visible_window "BUON LAVORO")
focus "$list"
xdotool key space                      # start the clock
for a in 0 7 14 21 28 35 42 48 56 63 ""; do
  [ -n "$a" ] && xdotool type --delay 20 "$a"
  xdotool key Tab
done
xdotool key shift+Tab
xdotool key Return                     # check
focus "$(visible_window "^Numbolario")"
xdotool key Return                     # "Tempo Utilizzato: ..."
for _ in $(seq 1 150); do
  [ -s "$work/Numbolario.txt" ] && break
  sleep 0.2
done

python3 - "$work/Numbolario.txt" <<'PY'
import re, struct, sys
data = open(sys.argv[1], 'rb').read()
assert len(data) == 15 * 279, len(data)
lines = ['Giulia']
ans = ['0', '7', '14', '21', '28', '35', '42', '48', '56', '63', '']
for i in range(11):
    v = 'ok' if i not in (7, 10) else 'errore .....era %d' % (7 * i)
    lines.append('7 x %d = \t%s\t%s' % (i, ans[i], v))
lines += ['tentativi a disposizione 1 - Tentativi esauriti', 'GIUSTE 9, SBAGLIATE 2']
for n in range(15):
    r = data[n * 279:(n + 1) * 279]
    num, = struct.unpack('<h', r[:2])
    end, = struct.unpack('<h', r[277:])
    assert num == n + 1, (n, num)
    assert end == (-1 if n == 14 else 0), (n, end)
    assert r[2:27] == b'Giulia'.ljust(25), r[2:27]
    text = r[27:277]
    if n < 14:
        assert text == lines[n].encode('cp1252').ljust(250), (n, text)
    else:
        assert re.fullmatch(rb'\d\d/\d\d/\d{4} tempo impiegato \d\d:\d\d:\d\d *', text), text
print('register ok')
PY
