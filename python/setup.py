# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the compiled module of the package from the project's own sources
# (the calculation library and python/src/module.cpp) with the flags the
# project's CMake build uses, so that pip gives the same bits:
#     pip install --no-build-isolation .       (from this folder)
import os
import re
from pathlib import Path

from pybind11.setup_helpers import Pybind11Extension, build_ext
from setuptools import setup

here = Path(__file__).resolve().parent
root = here.parent


def version():
    text = (root / "CMakeLists.txt").read_text()
    return re.search(r"project\(aqualis VERSION ([0-9.]+)", text).group(1)


def core_sources():
    # Relative to this folder, as setuptools wants its sources.
    lines = (root / "src" / "core-sources.txt").read_text().splitlines()
    return [os.path.join("..", line) for line in lines if line.startswith("src/")]


os.chdir(here)
module = Pybind11Extension(
    "aqualis._aqualis",
    sources=["src/module.cpp"] + core_sources(),
    include_dirs=[os.path.join("..", "src")],
    define_macros=[("AQUALIS_VERSION", f'"{version()}"')],
    cxx_std=20,
    # The formulation's extended-precision rules: no contraction into fused
    # multiply-adds, no fast-math.
    extra_compile_args=["-O2", "-ffp-contract=off", "-fvisibility=hidden"],
)

setup(version=version(), ext_modules=[module], cmdclass={"build_ext": build_ext})
