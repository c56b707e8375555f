#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the window program, or says how to when there is no display.
set -euo pipefail
program=${1:-build/aqualis}
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display (DISPLAY and WAYLAND_DISPLAY are unset); to run the window on a virtual one: xvfb-run -a $program"
    exit 1
fi
exec "$program"
