#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Throughput of aqualis-cli: the saturation line reused at a pressure, and
# every core. Prints the median of five runs of each case and the ratios
# between cases of the same run.
#   bench/throughput.sh [BUILD] [BASELINE_CLI]
# BASELINE_CLI, an aqualis-cli built from an earlier commit, is timed beside
# the build's on the same inputs ("before").
set -euo pipefail
build=${1:-build}
cli="$build/aqualis-cli"
baseline=${2:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# 100,000 p-T requests of the window, in runs of 50 at one pressure, and the
# same lines shuffled.
awk 'BEGIN { srand(17); pmin = 0.006109; pmax = 190;
    for (r = 0; r < 2000; r++) {
        p = sprintf("%.6g", pmin * exp(log(pmax / pmin) * rand()));
        for (k = 0; k < 50; k++) printf "1\t%s\t%.6g\t0\t0\t0\n", p, -5 + 1305 * rand();
    } }' >"$work/runs.in"
awk 'BEGIN { srand(18) } { print rand() "\t" $0 }' "$work/runs.in" | sort -g | cut -f2- >"$work/random.in"

median() { # command... ; prints the median wall time in seconds of five runs
    local times=()
    for _ in 1 2 3 4 5; do
        local start end
        start=$(date +%s%N)
        "$@" >/dev/null 2>&1 || true
        end=$(date +%s%N)
        times+=("$(((end - start) / 1000))")
    done
    printf '%s\n' "${times[@]}" | sort -g | sed -n 3p | awk '{ printf "%.3f", $1 / 1e6 }'
}
batch() { "$1" --batch "${@:3}" <"$work/$2.in"; }
table() { "$1" table p=1:190:1.9 T=0:1300:13 "${@:2}"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

declare -A t
t[table1]=$(median table "$cli" --jobs 1)
t[table2]=$(median table "$cli" --jobs 2)
t[runs1]=$(median batch "$cli" runs --jobs 1)
t[runs1fresh]=$(median batch "$cli" runs --jobs 1 --no-reuse)
t[runs2]=$(median batch "$cli" runs --jobs 2)
t[random1]=$(median batch "$cli" random --jobs 1)
t[random2]=$(median batch "$cli" random --jobs 2)
if [ -n "$baseline" ]; then
    t[table0]=$(median table "$baseline")
    t[runs0]=$(median batch "$baseline" runs)
fi

echo "table p=1:190:1.9 T=0:1300:13 (100 x 101 states), seconds"
echo "  --jobs 1 ${t[table1]}   --jobs 2 ${t[table2]}   (x$(ratio "${t[table1]}" "${t[table2]}"))"
[ -n "$baseline" ] && echo "  before ${t[table0]}   (--jobs 1 x$(ratio "${t[table0]}" "${t[table1]}") faster)"
echo "100,000 p-T batch lines in runs of 50 at one pressure, seconds"
echo "  --jobs 1 ${t[runs1]}   --no-reuse ${t[runs1fresh]}   (reuse x$(ratio "${t[runs1fresh]}" "${t[runs1]}"))"
echo "  --jobs 2 ${t[runs2]}   (x$(ratio "${t[runs1]}" "${t[runs2]}") of --jobs 1)"
[ -n "$baseline" ] && echo "  before ${t[runs0]}   (--jobs 1 x$(ratio "${t[runs0]}" "${t[runs1]}") faster)"
echo "the same lines shuffled, seconds"
echo "  --jobs 1 ${t[random1]}   --jobs 2 ${t[random2]}   (x$(ratio "${t[random1]}" "${t[random2]}"))"
echo "peak memory of --batch --jobs 2 on 2 GB of input"
head -c 2G /dev/zero | /usr/bin/time -f "  %M KiB" "$cli" --batch --jobs 2 >/dev/null 2>"$work/time" || true
tail -1 "$work/time"
