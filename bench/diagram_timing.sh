#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The T-s diagram as a user opens it: F5 in the classic window to the
# diagram's first paint, to its curves computed, and to its curves painted,
# in ms, under Xvfb with openbox; the median of RUNS starts of the program
# (the window program itself, with the probe's "timing" script). Then the
# computation alone (bench_diagrams).
#   bench/diagram_timing.sh [BUILD] [RUNS]
set -euo pipefail
build=${1:-build}
runs=${2:-7}
probe="$build/tests/desktop_probe"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

once() {
    xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" sh -c '
        openbox --startup "touch '"$work"'/wm" >/dev/null 2>&1 &
        for i in $(seq 100); do [ -f '"$work"'/wm ] && break; sleep 0.05; done
        rm -f '"$work"'/wm
        AQUALIS_PROBE=timing XDG_CONFIG_HOME='"$work"'/config XDG_DATA_HOME='"$work"'/data \
            '"$probe"' 2>&1 >/dev/null | grep -E "^(first paint|computed|curves painted) "'
}

for _ in $(seq "$runs"); do once; done >"$work/times"
median() { grep "^$1 " "$work/times" | awk '{ print $NF }' | sort -g |
    awk '{ a[NR] = $1 } END { printf "%.1f", (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }
echo "F5 to the diagram's first paint:  $(median "first paint") ms (median of $runs)"
echo "F5 to the curves computed:        $(median "computed") ms"
echo "F5 to the curves painted:         $(median "curves painted") ms"
"$build/bench/bench_diagrams" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true 2>/dev/null |
    grep -E '_median'
