# SPDX-License-Identifier: GPL-3.0-or-later
# What the package's tests share: the command-line tool and the project's
# folder, as ctest names them.
import json
import os
import subprocess
from pathlib import Path

import pytest


@pytest.fixture(scope="session")
def cli():
    path = os.environ.get("AQUALIS_CLI")
    if not path:
        pytest.skip("AQUALIS_CLI names no command-line tool")

    def run_lines(lines):
        """JSON records of the tool's --lines mode, one for each line."""
        done = subprocess.run([path, "--lines", "--jobs", "1"], input="\n".join(lines) + "\n",
                              capture_output=True, text=True, check=False)
        return [json.loads(record) for record in done.stdout.splitlines()]

    return run_lines


@pytest.fixture(scope="session")
def source():
    return Path(os.environ.get("AQUALIS_SOURCE", Path(__file__).resolve().parents[2]))
