#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The table of states at its supported size, as a user meets it (the window
# program itself, offscreen, with the desktop probe's scripts): ROWS p-T
# states imported into an empty table (the import's time, the memory
# then), an edit of a label afterwards (its time on the window's thread and
# until it is saved), and the start with the table so saved (until the
# window shows and until the table is read, the memory then, an edit). The
# medians of RUNS runs each; memory per row from the same runs.
#   bench/large_table.sh [BUILD] [ROWS] [RUNS]
set -euo pipefail
build=${1:-build}
rows=${2:-1000000}
runs=${3:-3}
probe="$build/tests/desktop_probe"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Rows that differ from each other, over a range every state is in.
awk -v n="$rows" 'BEGIN {
    print "state,label,input,given 1,given 2"
    for (i = 1; i <= n; i++)
        printf "%d,s%d,p-T,%.4f bar,%.3f degC\n", i, i, 1 + (i % 1890) / 10, 400 + (i % 4001) / 10
}' >"$work/import.csv"

run() { # MODE HOME
    env QT_QPA_PLATFORM=offscreen AQUALIS_PROBE="$1" AQUALIS_IMPORT="$work/import.csv" \
        XDG_CONFIG_HOME="$2/config" XDG_DATA_HOME="$2/data" HOME="$2" \
        /usr/bin/time -f "peak kB %M" "$probe" 2>&1 >/dev/null |
        grep -E "^(window shown|table read|rows|resident|import ms|edit ms|saved ms|peak kB) "
}

for r in $(seq "$runs"); do
    rm -rf "$work/home"
    run import "$work/home"
done >"$work/import"
for r in $(seq "$runs"); do run large "$work/home"; done >"$work/start"
for r in $(seq "$runs"); do run large "$work/empty"; done >"$work/empty.txt"

median() { # FILE NAME
    grep "^$2 " "$1" | awk '{ print $NF }' | sort -g |
        awk '{ a[NR] = $1 } END { printf "%.0f", (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'
}
size=$(stat -c %s "$work/home/data/AQUALIS/aqualis/states.csv")
echo "rows: $(median "$work/start" rows), saved file $((size / 1048576)) MiB (medians of $runs runs)"
import=$(median "$work/import" "import ms")
echo "import:  $import ms ($(awk -v r="$rows" -v t="$import" 'BEGIN { printf "%.0f", r / t * 1000 }') rows/s),"\
     "resident $(($(median "$work/import" "resident kB") / 1024)) MiB, peak $(($(median "$work/import" "peak kB") / 1024)) MiB"
echo "  then an edit: $(median "$work/import" "edit ms") ms on the window's thread, saved after $(median "$work/import" "saved ms") ms"
empty=$(median "$work/empty.txt" "resident kB")
resident=$(median "$work/start" "resident kB")
echo "start:   window shown after $(median "$work/start" "window shown") ms, table read after $(median "$work/start" "table read") ms"
echo "  resident $((resident / 1024)) MiB (empty table: $((empty / 1024)) MiB), peak $(($(median "$work/start" "peak kB") / 1024)) MiB,"\
     "$(awk -v a="$resident" -v b="$empty" -v r="$rows" 'BEGIN { printf "%.0f", (a - b) * 1024 / r }') bytes a row"
echo "  then an edit: $(median "$work/start" "edit ms") ms on the window's thread, saved after $(median "$work/start" "saved ms") ms"
