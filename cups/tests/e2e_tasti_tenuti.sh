#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# e2e: --sound
# Brolle end to end with held keys: in each input mode a key held down for 3
# seconds (the X server's auto-repeat running) acts once, in the menu and in an
# exercise window, on its release; with the mouse (mode 0) held keys do nothing
# to the menu or the answer buttons, and a held level key (F2) changes the
# level once.
set -euo pipefail
source "$(dirname "$0")/brolle_e2e.inc.sh" "$1"
source "$(dirname "$0")/tasti_tenuti.inc.sh"
for m in 0 1 2 3; do prova_modo "$m"; done
echo "ok"
