# SPDX-License-Identifier: GPL-3.0-or-later
# pip builds and installs the package from its folder into a virtual
# environment that sees Debian's packages, offline, with the options of
# the CMake Release build; `python3 -m build` makes an sdist and a wheel
# that each install on their own, and leaves the project's tree as it was;
# and every installed package gives the bits the build tree's does.
import json
import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

import pytest

import aqualis

OFFLINE = dict(os.environ, PIP_NO_INDEX="1", PIP_DISABLE_PIP_VERSION_CHECK="1")
OFFLINE.pop("PYTHONPATH", None)  # the installed package, not the build tree's


def fresh_environment(folder):
    made = subprocess.run([sys.executable, "-m", "venv", "--system-site-packages", str(folder)],
                          capture_output=True, text=True)
    if made.returncode != 0:
        pytest.skip("no venv here: " + made.stderr.strip())
    return folder / "bin" / "python"


def project_copy(source, folder):
    """What the package is built from: a copy, so that a build leaves
    nothing in the project's own tree."""
    shutil.copytree(source / "src", folder / "src")
    shutil.copytree(source / "python", folder / "python",
                    ignore=shutil.ignore_patterns("build", "*.egg-info", "__pycache__"))
    for name in ("CMakeLists.txt", "LICENSE"):
        shutil.copy(source / name, folder)
    return folder


def pip_install(python, what, *options, cwd):
    done = subprocess.run(
        [str(python), "-m", "pip", "install", "--no-build-isolation", "--no-deps", *options,
         str(what)], cwd=cwd, capture_output=True, text=True, env=OFFLINE, timeout=1200)
    assert done.returncode == 0, done.stdout + done.stderr
    return done.stdout


def expect_the_build_trees_package(python, env_dir, cwd):
    # With the type stubs the build tree has.
    stub = ("import aqualis, pathlib; "
            "print(pathlib.Path(aqualis.__file__).with_suffix('.pyi').read_text(), end='')")
    installed = subprocess.run([str(python), "-c", stub], cwd=cwd, capture_output=True,
                               text=True, env=OFFLINE)
    assert installed.stdout == Path(aqualis.__file__).with_suffix(".pyi").read_text()
    check = ("import aqualis, json; print(json.dumps([aqualis.__file__, aqualis.__version__, "
             "aqualis.state(p=80, T=480).as_dict(), aqualis.state(h=3000, s=7).as_dict()]))")
    ran = subprocess.run([str(python), "-c", check], cwd=cwd, capture_output=True, text=True,
                         env=OFFLINE)
    assert ran.returncode == 0, ran.stderr
    where, version, first, second = json.loads(ran.stdout)
    assert str(env_dir) in where
    assert version == aqualis.__version__
    assert first == aqualis.state(p=80, T=480).as_dict()
    assert second == aqualis.state(h=3000, s=7).as_dict()


def test_pip_install_offline_into_a_virtual_environment(source, tmp_path):
    python = fresh_environment(tmp_path / "venv")
    tree = project_copy(source, tmp_path / "tree")
    pip_install(python, tree / "python", cwd=tmp_path)
    expect_the_build_trees_package(python, tmp_path / "venv", tmp_path)


def expect_the_release_builds_options(said, source):
    """Each source compiled with the options of the CMake Release build
    alone (the interpreter's -O2 made the module slower than CMake's)."""
    options = (source / "src" / "core" / "compile-options.txt").read_text()
    release = re.findall(r"^(?:release: )?(-\S+)$", options, re.MULTILINE)
    assert "-O3" in release and "-ffp-contract=off" in release
    compiles = [line.split() for line in said.splitlines() if " -c " in line]
    assert len(compiles) > 10, said
    for words in compiles:
        assert set(release) <= set(words)
        assert [w for w in words if re.fullmatch(r"-O.?|-fwrapv", w)] == ["-O3"]


def files_of(folder):
    return {path.relative_to(folder) for path in folder.rglob("*")}


def test_build_makes_an_sdist_and_a_wheel_that_each_install(source, tmp_path):
    pytest.importorskip("build")
    tree = project_copy(source, tmp_path / "tree")
    before = files_of(tree)
    dist = tmp_path / "dist"
    done = subprocess.run([sys.executable, "-m", "build", "--no-isolation", "--outdir", str(dist),
                           str(tree / "python")], cwd=tmp_path, capture_output=True, text=True,
                          env=OFFLINE, timeout=1200)
    assert done.returncode == 0, done.stdout + done.stderr
    expect_the_release_builds_options(done.stdout + done.stderr, source)
    # The tree as it was, but for the build's own folder.
    made = {path for path in files_of(tree) - before if path.parts[:2] != ("python", "build")}
    assert made == set()
    sdist, = dist.glob("aqualis-*.tar.gz")
    wheel, = dist.glob("aqualis-*.whl")
    # Each installs on its own, in an environment of its own: the sdist
    # holds the calculation's sources it is built from.
    for package in (wheel, sdist):
        env_dir = tmp_path / ("venv-" + package.suffix.lstrip("."))
        python = fresh_environment(env_dir)
        pip_install(python, package, cwd=tmp_path)
        expect_the_build_trees_package(python, env_dir, tmp_path)
