#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Requests per second of `aqualis-cli --batch` on 100,000 lines spread over
# the admitted range (all four options, pressures on a log scale from the
# lowest admitted to 190 bar). Prints the median of five runs.
# Usage: bench/batch_throughput.sh [build-folder] [lines]
set -euo pipefail
build=${1:-build}
lines=${2:-100000}
input=$(mktemp)
trap 'rm -f "$input"' EXIT

awk -v n="$lines" 'BEGIN {
    pmin = 0.006109; pmax = 190;
    for (i = 0; i < n; i++) {
        option = i % 4 + 1;
        p = pmin * exp(log(pmax / pmin) * ((i * 7919) % 1000) / 999);
        k = (i * 104729) % 1000 / 999;
        T = 0; h = 0; s = 0; x = 0;
        if (option == 1) T = -10 + 1310 * k;
        if (option == 2) h = 10 + 3990 * k;
        if (option == 3) s = 0.05 + 8.5 * k;
        if (option == 4) x = k;
        printf "%d\t%.6g\t%.6g\t%.6g\t%.6g\t%.6g\n", option, p, T, h, s, x;
    }
}' > "$input"

times=()
for run in 1 2 3 4 5; do
    start=$(date +%s%N)
    "$build/aqualis-cli" --batch < "$input" > /dev/null 2>&1 || true
    end=$(date +%s%N)
    times+=("$(( (end - start) / 1000 ))") # microseconds
done
median=$(printf '%s\n' "${times[@]}" | sort -g | sed -n 3p)
ok=$("$build/aqualis-cli" --batch < "$input" 2>/dev/null | grep -c '^ok' || true)
awk -v n="$lines" -v ok="$ok" -v us="$median" 'BEGIN {
    printf "lines: %d (%d answered ok)\nmedian of 5 runs: %.3f s\nrequests per second: %.0f\n",
           n, ok, us / 1e6, n / (us / 1e6) }'
