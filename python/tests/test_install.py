# SPDX-License-Identifier: GPL-3.0-or-later
# pip builds and installs the package from its folder into a virtual
# environment that sees Debian's packages, offline, and the installed
# package gives the bits the build tree's does.
import json
import os
import shutil
import subprocess
import sys
from pathlib import Path

import pytest

import aqualis


def test_pip_install_offline_into_a_virtual_environment(source, tmp_path):
    env_dir = tmp_path / "venv"
    made = subprocess.run([sys.executable, "-m", "venv", "--system-site-packages", str(env_dir)],
                          capture_output=True, text=True)
    if made.returncode != 0:
        pytest.skip("no venv here: " + made.stderr.strip())
    python = env_dir / "bin" / "python"
    offline = dict(os.environ, PIP_NO_INDEX="1", PIP_DISABLE_PIP_VERSION_CHECK="1")
    offline.pop("PYTHONPATH", None)  # the installed package, not the build tree's
    # pip builds in the folder it is given: a copy of what it reads, so that
    # the build leaves nothing in the project's own.
    tree = tmp_path / "tree"
    shutil.copytree(source / "src", tree / "src")
    shutil.copytree(source / "python", tree / "python",
                    ignore=shutil.ignore_patterns("build", "*.egg-info", "__pycache__"))
    shutil.copy(source / "CMakeLists.txt", tree)
    done = subprocess.run(
        [str(python), "-m", "pip", "install", "--no-build-isolation", "--no-deps",
         str(tree / "python")], cwd=tmp_path, capture_output=True, text=True, env=offline,
        timeout=900)
    assert done.returncode == 0, done.stdout + done.stderr
    # With the type stubs the build tree has.
    stub = ("import aqualis, pathlib; "
            "print(pathlib.Path(aqualis.__file__).with_suffix('.pyi').read_text(), end='')")
    installed = subprocess.run([str(python), "-c", stub], cwd=tmp_path, capture_output=True,
                               text=True, env=offline)
    assert installed.stdout == Path(aqualis.__file__).with_suffix(".pyi").read_text()
    check = ("import aqualis, json; print(json.dumps([aqualis.__file__, "
             "aqualis.state(p=80, T=480).as_dict(), aqualis.state(h=3000, s=7).as_dict()]))")
    ran = subprocess.run([str(python), "-c", check], cwd=tmp_path, capture_output=True, text=True,
                         env=offline)
    assert ran.returncode == 0, ran.stderr
    where, first, second = json.loads(ran.stdout)
    assert str(env_dir) in where
    assert first == aqualis.state(p=80, T=480).as_dict()
    assert second == aqualis.state(h=3000, s=7).as_dict()
