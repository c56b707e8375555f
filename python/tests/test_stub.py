# SPDX-License-Identifier: GPL-3.0-or-later
# The type stubs, written at build time from the built module: mypy reads
# them without a complaint, and mypy's stubtest finds them to say what the
# package has, but for the read-only attributes of the compiled classes,
# which the stubs write as attributes (the way an editor shows them best).
import os
import subprocess
import sys
from pathlib import Path

import pytest

import aqualis

STUB = Path(aqualis.__file__).with_suffix(".pyi")
READ_ONLY = "is read-only at runtime but not in the stub"


def mypy(*args, cwd):
    pytest.importorskip("mypy")
    env = dict(os.environ, PYTHONPATH=str(STUB.parent.parent))
    return subprocess.run([sys.executable, "-m", *args], cwd=cwd, capture_output=True, text=True,
                          env=env, timeout=600)


def test_mypy_reads_the_stubs_cleanly(tmp_path):
    done = mypy("mypy", "--no-incremental", "--strict", str(STUB), cwd=tmp_path)
    assert done.returncode == 0, done.stdout + done.stderr


def test_the_stubs_say_what_the_package_has(source, tmp_path):
    done = mypy("mypy.stubtest", "--concise", "--allowlist",
                str(source / "python" / "stubtest-allowlist.txt"), "aqualis", cwd=tmp_path)
    complaints = [line for line in done.stdout.splitlines() if line and READ_ONLY not in line]
    assert complaints == [], done.stdout + done.stderr
    # Every attribute of a state's classes is among the read-only ones.
    read_only = {line.split()[0] for line in done.stdout.splitlines() if READ_ONLY in line}
    for cls in (aqualis.State, aqualis.Saturation, aqualis.Phase, aqualis.Process, aqualis.Leg,
                aqualis.Cycle):
        for name, value in vars(cls).items():
            if isinstance(value, property):
                assert f"aqualis.{cls.__name__}.{name}" in read_only
