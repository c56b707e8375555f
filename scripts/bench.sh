#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs every benchmark program in the build folder and prints the medians
# of five repetitions. Benchmarks are never part of the tests: the machines
# are shared and timing is noisy.
set -euo pipefail
build=${1:-build}
for prog in "$build"/bench/bench_*; do
    [ -x "$prog" ] || continue
    echo "== $(basename "$prog")"
    "$prog" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true 2>/dev/null |
        grep -E '_median|^Benchmark|^---' || true
done
echo "== aqualis-cli --batch throughput"
"$(dirname "$0")/../bench/batch_throughput.sh" "$build"
echo "== the T-s diagram: F5 to its first paint and to its curves"
"$(dirname "$0")/../bench/diagram_timing.sh" "$build"
echo "== aqualis-cli: saturation reuse and every core"
"$(dirname "$0")/../bench/throughput.sh" "$build"
echo "== aqualis-cli: peak memory on hostile lines"
"$(dirname "$0")/../bench/hostile_lines.sh" "$build"
