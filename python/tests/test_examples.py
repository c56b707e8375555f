# SPDX-License-Identifier: GPL-3.0-or-later
# The examples run, at small sizes, and say what they should.
import os
import re
import shutil
import subprocess
import sys

import numpy as np
import pytest

import aqualis


# The package as this test imports it, for programs that run elsewhere.
ENV = dict(os.environ, PYDEVD_DISABLE_FILE_VALIDATION="1",
           PYTHONPATH=os.path.dirname(os.path.dirname(os.path.abspath(aqualis.__file__))))


def run(source, *args, timeout=300):
    return subprocess.run([sys.executable, *args], cwd=source, capture_output=True, text=True,
                          timeout=timeout, env=ENV)


def test_rankine_cycle(source):
    sys.path.insert(0, str(source / "examples"))
    try:
        import rankine
    finally:
        sys.path.pop(0)
    states, figures = rankine.cycle(boiler=80, condenser=0.08, inlet=480)
    s1, s2, s3, s4 = states
    # The ideal pump's work is v dp of the nearly incompressible liquid
    # (bar m3/kg is 100 kJ/kg).
    assert figures["pump work"] == pytest.approx(s1.v * (80 - 0.08) * 100, rel=2e-3)
    # The first law around the cycle, and the region of each state.
    assert figures["net work"] == pytest.approx(figures["heat supplied"] - figures["heat rejected"])
    assert [s.region for s in states] == [2, 1, 4, 2]
    assert 0.38 < figures["efficiency"] < 0.42
    done = run(source, "examples/rankine.py", "--boiler", "100", "--inlet", "500")
    assert done.returncode == 0, done.stderr
    assert "efficiency" in done.stdout


def test_dask_grid_is_one_states_call(source):
    pytest.importorskip("dask.distributed")
    done = run(source, "examples/dask_grid.py", "--size", "80", "--chunk", "20", "--workers", "2")
    assert done.returncode == 0, done.stdout + done.stderr
    assert "the same as one states() call" in done.stdout


def test_the_notebook_runs(source, tmp_path):
    if not shutil.which("jupyter"):
        pytest.skip("no jupyter")
    done = subprocess.run(
        ["jupyter", "nbconvert", "--to", "notebook", "--execute", "--output-dir", str(tmp_path),
         str(source / "examples" / "steam.ipynb")],
        capture_output=True, text=True, timeout=300, env=ENV)
    assert done.returncode == 0, done.stderr
    assert (tmp_path / "steam.ipynb").exists()


def test_the_readmes_python_examples_give_states_everywhere(source):
    # A grid from T = 0 degC gave a row of NaN states (below the triple
    # point) that nothing said had failed: every state an example asks for
    # is one.
    text = (source / "README.md").read_text()
    blocks = re.findall(r"^```python\n(.*?)^```$", text, re.MULTILINE | re.DOTALL)
    assert blocks
    checked = 0
    for block in blocks:
        names = {}
        exec(compile(block, "README.md", "exec"), names)
        oks = [value["ok"] for value in names.values()
               if isinstance(value, aqualis.StateArrays) or type(value).__name__ == "DataFrame"]
        checked += len(oks)
        for ok in oks:
            assert np.all(ok), block
    assert checked
