#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the answers of the regression table from a build:
#   tests/regression/update.sh [BUILD]
# Run it only where a change is meant to change answers, and say in the
# commit which answers changed and why; test_regression holds every other
# build to these files byte for byte. The requests themselves are
# make_requests.py's, which draws them again the same.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
answers="$build/tests/regression/regression_answers"
cli="$build/aqualis-cli"

# Runs the tool with standard input and output as given; a request that
# fails (status 1) is an answer like any other, a worse status is not.
tool() {
    local status=0
    "$cli" "$@" || status=$?
    [ "$status" -le 1 ] || { echo "aqualis-cli $* failed with $status" >&2; exit 1; }
}

"$answers" requests "$here/requests.tsv" >"$here/answers.tsv"
"$answers" statefromvt "$here/statefromvt.tsv" >"$here/statefromvt.out"
for format in full text; do
    tool --batch --format "$format" <"$here/batch.in" \
        >"$here/batch_$format.out" 2>"$here/batch_$format.err"
done

# The tool's lines of requests, in the window's units and in the
# calculation's (the options in lines_exact.args, one a line).
lines=(--lines --all --format csv --jobs 2)
mapfile -t exact <"$here/lines_exact.args"
tool "${lines[@]}" <"$here/lines.in" >"$here/lines.csv" 2>"$here/lines.err"
tool "${lines[@]}" "${exact[@]}" <"$here/lines_exact.in" \
    >"$here/lines_exact.csv" 2>"$here/lines_exact.err"

"$answers" runs "$here/runs.txt" "$cli" >"$here/runs.out"
for table in states cycle; do
    "$answers" table "$here/table_$table.csv" >"$here/table_$table.out"
done
echo "wrote the answers in $here"
