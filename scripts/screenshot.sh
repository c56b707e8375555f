#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders docs/window.png under a virtual X server.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96" "$build/aqualis-screenshot" docs/window.png
echo "wrote docs/window.png"
