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


USER_CODE = '''\
import aqualis
import numpy as np

s: aqualis.State = aqualis.state(p=80, T=480, units="us", props=["h"])
h: float = s.h
# Above 220.47 bar a state has no saturation line.
cp: "float | None" = s.sat.liquid.cp if s.sat is not None else None
table = aqualis.states(p=np.linspace(1, 190, 5), T=300, errors="raise", workers=2,
                       props=["h", "s"])
column = table["h"]
units: str = table.units["h"]
'''


def test_a_users_code_is_checked_against_the_stubs(tmp_path):
    (tmp_path / "good.py").write_text(USER_CODE)
    done = mypy("mypy", "--no-incremental", "--strict", "good.py", cwd=tmp_path)
    assert done.returncode == 0, done.stdout + done.stderr
    # errors is one of two words, and a state has no such attribute.
    (tmp_path / "bad.py").write_text(
        "import aqualis\n"
        "aqualis.states(p=[1], T=1, errors='ignore')\n"
        "aqualis.state(p=1, T=1).enthalpy\n")
    done = mypy("mypy", "--no-incremental", "--strict", "bad.py", cwd=tmp_path)
    assert done.returncode == 1
    assert 'bad.py:2: error: Argument "errors" to "states" has incompatible type' in done.stdout
    assert 'bad.py:3: error: "State" has no attribute "enthalpy"' in done.stdout
