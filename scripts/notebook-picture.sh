#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs examples/steam.ipynb on the package in the build tree and writes the
# picture of its T-s chart to docs/notebook.png, for the README.
#   scripts/notebook-picture.sh [BUILD]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
PYTHONPATH="$PWD/$build/python" PYDEVD_DISABLE_FILE_VALIDATION=1 \
    jupyter nbconvert --to notebook --execute --output-dir "$out" examples/steam.ipynb
/usr/bin/python3 - "$out/steam.ipynb" docs/notebook.png <<'PY'
import base64, json, sys
notebook = json.load(open(sys.argv[1]))
pictures = [o["data"]["image/png"] for c in notebook["cells"] for o in c.get("outputs", [])
            if "image/png" in o.get("data", {})]
open(sys.argv[2], "wb").write(base64.b64decode(pictures[-1]))
PY
echo "wrote docs/notebook.png"
