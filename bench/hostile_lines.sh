#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Peak memory of aqualis-cli --lines and --batch on hostile lines: 200
# lines of 1 MiB of control characters (refused unread), and 3,000 lines
# just within the 64 KiB bound whose messages quote them, each given where
# a number belongs. Prints the median peak resident memory of three runs of
# each, and the size of the answers.
#   bench/hostile_lines.sh [BUILD] [BASELINE_CLI]
# BASELINE_CLI, an aqualis-cli built from an earlier commit, is measured
# beside the build's on the same inputs ("before").
set -euo pipefail
build=${1:-build}
baseline=${2:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work" <<'PY'
import sys
work = sys.argv[1]
for name, count, size in (("huge", 200, (1 << 20) - 40), ("within", 3000, 65536 - 40)):
    text = b"\x01" * size
    with open(f"{work}/{name}.lines", "wb") as f:
        f.writelines(b"p=" + text + b" T=1\n" for _ in range(count))
    with open(f"{work}/{name}.batch", "wb") as f:
        f.writelines(b"1\t" + text + b"\t480\t0\t0\t0\n" for _ in range(count))
PY

peak() { # cli mode input; prints the median peak RSS (MB) and the answers' size (MB)
    local sizes=()
    for _ in 1 2 3; do
        /usr/bin/time -f "%M" -o "$work/rss" "$1" "--$2" <"$work/$3.$2" >"$work/out" 2>/dev/null || true
        sizes+=("$(tail -1 "$work/rss")")
    done
    local kib
    kib=$(printf '%s\n' "${sizes[@]}" | sort -g | sed -n 2p)
    awk -v k="$kib" -v o="$(stat -c %s "$work/out")" 'BEGIN { printf "%7.1f MB peak, answers %7.1f MB", k / 1024, o / 1e6 }'
}

for input in huge within; do
    for mode in lines batch; do
        printf '%-7s --%-5s  %s' "$input" "$mode" "$(peak "$build/aqualis-cli" "$mode" "$input")"
        [ -n "$baseline" ] && printf '   before %s' "$(peak "$baseline" "$mode" "$input")"
        echo
    done
done
