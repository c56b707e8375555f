#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# aqualis-cli with the whole record against --fields v,h,s, and a file in
# random order against the same lines in runs of one pressure, with the
# saturation blocks kept (the default) and not (--no-reuse). Prints the
# median of five runs of each case and the ratios between cases of the
# same run.
#   bench/fields.sh [BUILD] [BASELINE_CLI]
# BASELINE_CLI, an aqualis-cli built from an earlier commit, is timed beside
# the build's on the shuffled and sorted files ("before").
set -euo pipefail
build=${1:-build}
cli="$build/aqualis-cli"
baseline=${2:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# 100,000 p-T requests at random states to 1000 bar.
awk 'BEGIN { srand(26); for (i = 0; i < 100000; i++)
    printf "p=%.9g T=%.9g\n", 0.006109 * exp(log(1000 / 0.006109) * rand()), 0.01 + 1299.99 * rand() }' \
    >"$work/random.in"
# 100,000 at 1,000 pressures of the window's range, 100 temperatures each,
# sorted by pressure, and the same lines shuffled.
awk 'BEGIN { srand(27); for (r = 0; r < 1000; r++) {
        p = sprintf("%.6g", 0.006109 * exp(log(190 / 0.006109) * rand()));
        for (k = 0; k < 100; k++) printf "p=%s T=%.6g\n", p, 0.01 + 1299.99 * rand();
    } }' >"$work/sorted.in"
awk 'BEGIN { srand(28) } { print rand() "\t" $0 }' "$work/sorted.in" | sort -g | cut -f2- >"$work/shuffled.in"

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
lines() { "$1" --lines "${@:3}" <"$work/$2.in"; }
table() { "$1" table p=1:1000:10 T=0.01:1300:13 "${@:2}"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

declare -A t
for jobs in 1 2; do
    t[random$jobs]=$(median lines "$cli" random --jobs $jobs)
    t[randomvhs$jobs]=$(median lines "$cli" random --jobs $jobs --fields v,h,s)
done
t[table]=$(median table "$cli" --jobs 1 --format json)
t[tablevhs]=$(median table "$cli" --jobs 1 --format json --fields v,h,s)
for jobs in 1 2; do
    t[sorted$jobs]=$(median lines "$cli" sorted --jobs $jobs)
    t[shuffled$jobs]=$(median lines "$cli" shuffled --jobs $jobs)
    t[sortedfresh$jobs]=$(median lines "$cli" sorted --jobs $jobs --no-reuse)
    t[shuffledfresh$jobs]=$(median lines "$cli" shuffled --jobs $jobs --no-reuse)
    if [ -n "$baseline" ]; then
        t[sorted0$jobs]=$(median lines "$baseline" sorted --jobs $jobs)
        t[shuffled0$jobs]=$(median lines "$baseline" shuffled --jobs $jobs)
    fi
done

echo "100,000 p-T --lines at random states to 1000 bar (JSON), seconds"
for jobs in 1 2; do
    echo "  --jobs $jobs  whole record ${t[random$jobs]}   --fields v,h,s ${t[randomvhs$jobs]}" \
        "  (x$(ratio "${t[random$jobs]}" "${t[randomvhs$jobs]}"))"
done
echo "table p=1:1000:10 T=0.01:1300:13 (100 x 101 states, JSON), --jobs 1, seconds"
echo "  whole record ${t[table]}   --fields v,h,s ${t[tablevhs]}   (x$(ratio "${t[table]}" "${t[tablevhs]}"))"
echo "100,000 p-T --lines at 1,000 pressures to 190 bar (JSON, whole record), seconds"
for jobs in 1 2; do
    echo "  --jobs $jobs  sorted ${t[sorted$jobs]}   shuffled ${t[shuffled$jobs]}" \
        "  (shuffled/sorted x$(ratio "${t[shuffled$jobs]}" "${t[sorted$jobs]}"))"
    echo "           --no-reuse: sorted ${t[sortedfresh$jobs]}   shuffled ${t[shuffledfresh$jobs]}" \
        "  (x$(ratio "${t[shuffledfresh$jobs]}" "${t[sortedfresh$jobs]}"))"
    [ -n "$baseline" ] && echo "           before: sorted ${t[sorted0$jobs]}   shuffled" \
        "${t[shuffled0$jobs]}   (x$(ratio "${t[shuffled0$jobs]}" "${t[sorted0$jobs]}"))"
done
