#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Numbolario's start window on the screens a school has (1024x768, 1280x1024,
# 1920x1080): the window fits the screen and every button and the frame of
# the presentation type are drawn whole on it.  Set LURENA_KEEP_SHOTS to a
# folder to keep the screenshots.
set -euo pipefail
# Window titles and texts are matched the same way whatever the caller's locale.
export LC_ALL=C.UTF-8
build="$1"
exe="$build/Numbolario/Numbolario"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
cd "$work"

# The check of one picture: python3 check.py RESOLUTION GEOMETRY COLOURS.
cat >"$work/check.py" <<'PY'
import re, sys
w, h = map(int, sys.argv[1].split('x'))
g = dict(l.strip().split('=') for l in open(sys.argv[2]) if '=' in l)
x, y, gw, gh = (int(g[k]) for k in ('X', 'Y', 'WIDTH', 'HEIGHT'))
assert x >= 0 and y >= 0 and x + gw <= w and y + gh <= h, ('window off screen', sys.argv[1], g)
count = {}
for line in open(sys.argv[3]):
    m = re.match(r'\s*(\d+):.*#([0-9A-Fa-f]{6})', line)
    if m:
        count[m.group(2).upper()] = count.get(m.group(2).upper(), 0) + int(m.group(1))
# Each button is about 100x50 pixels (VIA about 220x50), the frame 470x60.
wanted = {'80FFFF': 'pronti, attenti ... VIA!', '80FF80': 'Chi sei', 'FFC080': 'Tentativi',
          'FFFF80': 'Modo', 'FF8080': 'Fine', 'FFC0FF': 'Tipo di presentazione'}
for colour, name in wanted.items():
    assert count.get(colour, 0) >= 2500, (sys.argv[1], name, count.get(colour, 0))
print(sys.argv[1], 'ok')
PY

for res in 1024x768 1280x1024 1920x1080; do
  shot="$work/inizio-$res.png"
  # A server of that size of its own, inside the one the test runs under.  The
  # program draws its window with no word of it outside: the screen is looked
  # at until the check holds, for up to thirty seconds (the last picture is
  # the one judged below).
  "$(dirname "$0")/../../cmake/under_xvfb.sh" "${res}x24" bash -c '
    exe=$1 work=$2 shot=$3 res=$4
    "$exe" >"$work/log" 2>&1 & pid=$!
    win=$(xdotool search --sync --onlyvisible --name "^Le Numbole" | head -1)
    xdotool mousemove 0 767
    looked() {
      xdotool getwindowgeometry --shell "$win" >"$work/geometry" &&
        import -window root "$shot" &&
        convert "$shot" -format %c histogram:info:- >"$work/colours" &&
        python3 "$work/check.py" "$res" "$work/geometry" "$work/colours" >/dev/null 2>&1
    }
    end=$((SECONDS + 30))
    until looked || [ "$SECONDS" -ge "$end" ]; do sleep 0.2; done
    kill $pid' _ "$exe" "$work" "$shot" "$res"
  [ -n "${LURENA_KEEP_SHOTS:-}" ] && cp "$shot" "$LURENA_KEEP_SHOTS/"
  python3 "$work/check.py" "$res" "$work/geometry" "$work/colours"
done
