#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer on) and runs each for a bounded time from the
# committed seed corpus. Usage: scripts/fuzz.sh [seconds-per-target]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
build=build-fuzz
CXX=clang++ cmake -S . -B "$build" -DAQUALIS_FUZZ=ON -DAQUALIS_GUI=OFF -DAQUALIS_PYTHON=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null
for target in "$build"/fuzz/fuzz_*; do
    [ -x "$target" ] || continue
    name=$(basename "$target")
    seeds=fuzz/corpus/${name#fuzz_}
    work=$(mktemp -d)
    echo "== $name for ${seconds}s"
    # New inputs go to the scratch folder; the committed seeds are only read.
    log=$work.log
    status=0
    "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$build/" -print_final_stats=1 "$work" "$seeds" >"$log" 2>&1 || status=$?
    grep -E '^(stat::number_of_executed_units|Done|==[0-9]+==ERROR|SUMMARY)' "$log" || true
    [ "$status" -eq 0 ] || tail -40 "$log" >&2
    rm -rf "$work" "$log"
    if [ "$status" -ne 0 ]; then
        echo "$name failed (exit $status); the input is in $build/" >&2
        exit 1
    fi
done
