#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the suite into a staging folder, as a teacher's `cmake --install`
# would, and checks each program: its folder holds everything the build's
# program folder holds, it has a launcher, a valid menu entry and an icon, and
# the installed program, started through its launcher, reads its data files.
#   check_install.sh <build folder> <Program>:<file read at start> ...
set -euo pipefail
export LC_ALL=C.UTF-8
build="$1"; shift
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
prefix=/usr/local
DESTDIR="$stage" cmake --install "$build" --prefix "$prefix" >"$stage.log" 2>&1 ||
  { cat "$stage.log"; rm -f "$stage.log"; echo "FAIL: cmake --install"; exit 1; }
rm -f "$stage.log"
root="$stage$prefix"
failed=0
fail() { echo "FAIL: $*"; failed=1; }

for entry in "$@"; do
  program="${entry%%:*}"; startfile="${entry#*:}"
  lower=$(echo "$program" | tr '[:upper:]' '[:lower:]')
  inst="$root/lib/lurena/$program"
  echo "== $program"
  # Every file of the build's program folder, and nothing missing.
  missing=$(comm -23 <(cd "$build/$program" && find . -type f | sort) <(cd "$inst" && find . -type f | sort))
  [ -z "$missing" ] || fail "$program: not installed: $(echo $missing)"
  [ -x "$inst/$program" ] || fail "$program: no executable"
  # The helper programs it starts from its folder, executable there too.
  while IFS= read -r helper; do
    [ -x "$inst/$helper" ] || fail "$program: $helper not executable"
  done < <(cd "$build/$program" && find . -type f -perm -u+x ! -name "$program")
  [ -x "$root/bin/$program" ] || fail "$program: no launcher"
  desktop="$root/share/applications/$lower.desktop"
  if [ -f "$desktop" ]; then
    desktop-file-validate "$desktop" || fail "$program: invalid $lower.desktop"
  else
    fail "$program: no menu entry"
  fi
  [ -s "$root/share/icons/hicolor/256x256/apps/$lower.png" ] || fail "$program: no icon"
  # Started through the launcher, the program reads its data from the
  # installed folder (not from the build tree).
  if [ -n "$startfile" ]; then
    home=$(mktemp -d)
    env -i PATH="$PATH" HOME="$home" XDG_RUNTIME_DIR="$home" QT_QPA_PLATFORM=offscreen \
      timeout -s INT 6 strace -f -qq -e trace=openat -o "$home/trace" "$root/bin/$program" \
      >"$home/out" 2>&1 || true
    if ! grep -qE "\"$inst/$startfile\", [^)]*\) = [0-9]+" "$home/trace"; then
      fail "$program: did not read $inst/$startfile"
      grep -F "$startfile" "$home/trace" | head -5
      tail -5 "$home/out"
    fi
    rm -rf "$home"
  fi
done
[ "$failed" -eq 0 ] && echo "The staged install holds every program with its data."
exit "$failed"
