#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders the README's pictures under a virtual X server: docs/window.png,
# docs/states.png (a Rankine cycle in the table of states, each state made
# from the one before it, the turbine and pump at 85 %) and
# docs/ts-diagram.png and docs/hs-diagram.png (the same cycle on the T-s and
# h-s diagrams) and docs/cycle-summary.png (its summary).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
shot() {
    xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" "$build/aqualis-screenshot" "$@"
    echo "wrote ${*: -1}"
}
shot docs/window.png
shot states docs/states.png
shot ts-diagram docs/ts-diagram.png
shot hs-diagram docs/hs-diagram.png
shot cycle-summary docs/cycle-summary.png
