#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the answers of the regression table from a build:
#   tests/regression/update.sh [BUILD]
# Run it only where a change is meant to change answers, and say in the
# commit which answers changed and why; test_regression holds every other
# build to these files byte for byte.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
"$build/tests/regression/regression_answers" requests "$here/requests.tsv" >"$here/answers.tsv"
"$build/tests/regression/regression_answers" statefromvt "$here/statefromvt.tsv" >"$here/statefromvt.out"
for format in full text; do
    status=0
    "$build/aqualis-cli" --batch --format "$format" <"$here/batch.in" \
        >"$here/batch_$format.out" 2>"$here/batch_$format.err" || status=$?
    [ "$status" -le 1 ] || { echo "aqualis-cli --batch failed with $status" >&2; exit 1; }
done
echo "wrote the answers in $here"
