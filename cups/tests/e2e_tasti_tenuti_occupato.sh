#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# e2e: --sound
# Held keys on a computer whose processors are all kept busy (a busy loop for
# each), where key events queue up and X's release/press pairs of a held key
# cannot be told from real ones by their order: a 3-second hold still acts
# once in modes 1-3, in the menu and in an exercise window.  First as the
# program runs (the X server sends a held key as repeated presses), then as on
# an X server that cannot (LURENA_KEY_CONFIRM=1: each release is confirmed by
# no press of the same key following at once).
set -euo pipefail
source "$(dirname "$0")/brolle_e2e.inc.sh" "$1"
source "$(dirname "$0")/tasti_tenuti.inc.sh"
occupa
for m in 1 2 3; do prova_modo "$m"; done
export LURENA_KEY_CONFIRM=1
for m in 1 3; do prova_modo "$m"; done
libera
echo "ok"
