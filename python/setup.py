# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the compiled module of the package from the project's own sources
# (the calculation library, the workbench's processes and cycles, and
# python/src/module.cpp) with the flags the
# project's CMake build uses, so that pip gives the same bits:
#     pip install --no-build-isolation .       (from this folder)
import os
import re
import subprocess
import sys
from pathlib import Path

from pybind11.setup_helpers import Pybind11Extension, build_ext
from setuptools import setup

here = Path(__file__).resolve().parent
root = here.parent


def version():
    text = (root / "CMakeLists.txt").read_text()
    return re.search(r"project\(aqualis VERSION ([0-9.]+)", text).group(1)


core = root / "src" / "core"
workbench = root / "src" / "workbench"
# The workbench's processes and cycles, which the module shows (the rest of
# the workbench is the window's).
workbench_sources = ["Processes.cpp", "Cycle.cpp"]


def core_sources():
    # Every source of the calculation library (src/core/CMakeLists.txt lists
    # the same files), relative to this folder, as setuptools wants them.
    return sorted(os.path.relpath(path, here) for path in core.rglob("*.cpp"))


def core_options():
    # The compiler options the formulation's arithmetic needs, from the one
    # place CMake reads them too.
    lines = (core / "compile-options.txt").read_text().splitlines()
    return [line for line in lines if line.startswith("-")]


def version_header():
    # Version.h as CMake's configure_file makes it, in a folder of the build.
    folder = here / "build" / "generated"
    folder.mkdir(parents=True, exist_ok=True)
    text = (core / "Version.h.in").read_text().replace("@PROJECT_VERSION@", version())
    (folder / "Version.h").write_text(text)
    return os.path.relpath(folder, here)


class build_with_stubs(build_ext):
    """The compiled module, then the type stubs written from it beside it
    (make_stub.py, as the CMake build writes them)."""

    def run(self):
        super().run()
        package = Path(self.get_ext_fullpath("aqualis._aqualis")).parent
        subprocess.run([sys.executable, str(here / "make_stub.py"), str(package.parent),
                        str(package / "__init__.pyi")], check=True)


os.chdir(here)
module = Pybind11Extension(
    "aqualis._aqualis",
    sources=["src/module.cpp"] + core_sources()
    + [os.path.relpath(workbench / name, here) for name in workbench_sources],
    include_dirs=[os.path.relpath(core, here), os.path.relpath(workbench, here), version_header()],
    cxx_std=20,
    extra_compile_args=["-O2", "-fvisibility=hidden"] + core_options(),
)

setup(version=version(), ext_modules=[module], cmdclass={"build_ext": build_with_stubs})
