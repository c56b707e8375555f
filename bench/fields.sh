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

# Every case is run five times, the cases taken in turn in each round, so
# that a machine shared with others slows them alike; a case's figure is the
# median of its five runs, in CPU seconds (user and system, which other
# programs' load changes less than the wall time) and in wall seconds.
declare -a names commands
add() { # name command...
    names+=("$1")
    commands+=("${*:2}")
}
declare -A cpu wall
measure() {
    local -A cpus walls
    for _ in 1 2 3 4 5; do
        for i in "${!names[@]}"; do
            /usr/bin/time -f "%e %U %S" -o "$work/time" bash -c "${commands[$i]}" >/dev/null 2>&1 || true
            read -r e u s <"$work/time"
            walls[${names[$i]}]+="$e "
            cpus[${names[$i]}]+="$(awk -v u="$u" -v s="$s" 'BEGIN { print u + s }') "
        done
    done
    for n in "${names[@]}"; do
        cpu[$n]=$(printf '%s\n' ${cpus[$n]} | sort -g | sed -n 3p)
        wall[$n]=$(printf '%s\n' ${walls[$n]} | sort -g | sed -n 3p)
    done
}
lines() { echo "$1 --lines ${*:3} <$work/$2.in"; }
table() { echo "$1 table p=1:1000:10 T=0.01:1300:13 ${*:2}"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
both() { # name: "CPU s (wall s)"
    echo "${cpu[$1]} (${wall[$1]})"
}

for jobs in 1 2; do
    add random$jobs "$(lines "$cli" random --jobs $jobs)"
    add randomvhs$jobs "$(lines "$cli" random --jobs $jobs --fields v,h,s)"
done
add table "$(table "$cli" --jobs 1 --format json)"
add tablevhs "$(table "$cli" --jobs 1 --format json --fields v,h,s)"
for jobs in 1 2; do
    add sorted$jobs "$(lines "$cli" sorted --jobs $jobs)"
    add shuffled$jobs "$(lines "$cli" shuffled --jobs $jobs)"
    add sortedfresh$jobs "$(lines "$cli" sorted --jobs $jobs --no-reuse)"
    add shuffledfresh$jobs "$(lines "$cli" shuffled --jobs $jobs --no-reuse)"
    if [ -n "$baseline" ]; then
        add sorted0$jobs "$(lines "$baseline" sorted --jobs $jobs)"
        add shuffled0$jobs "$(lines "$baseline" shuffled --jobs $jobs)"
    fi
done
measure

echo "CPU seconds (wall seconds in brackets), medians of five runs; ratios of the CPU times"
echo "100,000 p-T --lines at random states to 1000 bar (JSON)"
for jobs in 1 2; do
    echo "  --jobs $jobs  whole record $(both random$jobs)   --fields v,h,s $(both randomvhs$jobs)" \
        "  (x$(ratio "${cpu[random$jobs]}" "${cpu[randomvhs$jobs]}"))"
done
echo "table p=1:1000:10 T=0.01:1300:13 (100 x 101 states, JSON), --jobs 1"
echo "  whole record $(both table)   --fields v,h,s $(both tablevhs)" \
    "  (x$(ratio "${cpu[table]}" "${cpu[tablevhs]}"))"
echo "100,000 p-T --lines at 1,000 pressures to 190 bar (JSON, whole record)"
for jobs in 1 2; do
    echo "  --jobs $jobs  sorted $(both sorted$jobs)   shuffled $(both shuffled$jobs)" \
        "  (shuffled/sorted x$(ratio "${cpu[shuffled$jobs]}" "${cpu[sorted$jobs]}"))"
    echo "           --no-reuse: sorted $(both sortedfresh$jobs)   shuffled" \
        "$(both shuffledfresh$jobs)   (x$(ratio "${cpu[shuffledfresh$jobs]}" "${cpu[sortedfresh$jobs]}"))"
    if [ -n "$baseline" ]; then
        echo "           before: sorted $(both sorted0$jobs)   shuffled $(both shuffled0$jobs)" \
            "  (x$(ratio "${cpu[shuffled0$jobs]}" "${cpu[sorted0$jobs]}"))"
    fi
done
