# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the compiled module of the package from the project's own sources
# (the calculation library, the workbench's processes and cycles, and
# python/src/module.cpp) with the options the project's CMake Release build
# uses, so that pip gives the same bits as fast:
#     pip install --no-build-isolation .       (from this folder)
#     python3 -m build --no-isolation .        (an sdist, and a wheel from it)
# An sdist carries a copy of the calculation's sources in core/ and of the
# processes' in workbench/, made when it is made; in the project they are
# only in src/core and src/workbench.
import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

from pybind11.setup_helpers import ParallelCompile, Pybind11Extension, build_ext
from setuptools import setup
from setuptools.command.egg_info import egg_info
from setuptools.command.sdist import sdist

here = Path(__file__).resolve().parent
packed = here / "core"  # in an sdist
core = packed if packed.is_dir() else here.parent / "src" / "core"
workbench = here / "workbench" if packed.is_dir() else here.parent / "src" / "workbench"
# The workbench's processes, what each takes, and cycles, which the module
# shows (the rest of the workbench is the window's).
WORKBENCH_FILES = ["Processes.h", "Processes.cpp", "ProcessOptions.h", "ProcessOptions.cpp",
                   "Cycle.h", "Cycle.cpp"]


def version():
    # Set once, in the project's CMakeLists.txt; an sdist has it in PKG-INFO.
    if packed.is_dir():
        text, pattern = (here / "PKG-INFO").read_text(), r"^Version: ([0-9.]+)$"
    else:
        text, pattern = (here.parent / "CMakeLists.txt").read_text(), r"project\(aqualis VERSION ([0-9.]+)"
    return re.search(pattern, text, re.MULTILINE).group(1)


def core_sources():
    # Every source of the calculation library (src/core/CMakeLists.txt lists
    # the same files), relative to this folder, as setuptools wants them.
    return sorted(os.path.relpath(path, here) for path in core.rglob("*.cpp"))


def workbench_sources():
    return [os.path.relpath(workbench / name, here) for name in WORKBENCH_FILES
            if name.endswith(".cpp")]


def core_options():
    # The compiler options of the formulation's arithmetic and of a release
    # build ("release: -O3"), from the one place CMake reads them too.
    options = []
    for line in (core / "compile-options.txt").read_text().splitlines():
        line = line.removeprefix("release: ")
        if line.startswith("-"):
            options.append(line)
    return options


# The interpreter's own optimisation and debugging options, which setuptools
# puts before a module's: the module's options are the project's alone.
INTERPRETERS_OWN = re.compile(r"-O[0-9s]?|-g[0-9]?|-fwrapv")


class build_with_stubs(build_ext):
    """The compiled module with the project's options and its version header,
    then the type stubs written from it beside it (make_stub.py, as the
    CMake build writes them)."""

    def build_extensions(self):
        self.compiler.compiler_so = [option for option in self.compiler.compiler_so
                                     if not INTERPRETERS_OWN.fullmatch(option)]
        super().build_extensions()

    def run(self):
        # Version.h as CMake's configure_file makes it, in the build's folder.
        generated = Path(self.build_temp) / "generated"
        generated.mkdir(parents=True, exist_ok=True)
        text = (core / "Version.h.in").read_text().replace("@PROJECT_VERSION@", version())
        (generated / "Version.h").write_text(text)
        for extension in self.extensions:
            extension.include_dirs.append(str(generated))
        super().run()
        package = Path(self.get_ext_fullpath("aqualis._aqualis")).parent
        subprocess.run([sys.executable, str(here / "make_stub.py"), str(package.parent),
                        str(package / "__init__.pyi")], check=True)


class egg_info_in_build(egg_info):
    """The package's metadata written in the build's folder, with the rest of
    what a build makes, rather than beside the sources."""

    def initialize_options(self):
        super().initialize_options()
        Path("build").mkdir(exist_ok=True)
        self.egg_base = "build"


class sdist_with_core(sdist):
    """An sdist that builds on its own: the calculation's sources in core/,
    the processes' in workbench/ and the project's licence beside the
    package's files (the sources that lie outside this folder are not
    written where their paths point)."""

    def make_release_tree(self, base_dir, files):
        files = [name for name in files if not name.startswith(("..", "build/"))]
        super().make_release_tree(base_dir, files)
        if core is not packed:
            wanted = shutil.ignore_patterns("*.txt", "CMakeLists.txt", "README*", "__pycache__")
            shutil.copytree(core, Path(base_dir) / "core", ignore=wanted)
            shutil.copy(core / "compile-options.txt", Path(base_dir) / "core")
            (Path(base_dir) / "workbench").mkdir()
            for name in WORKBENCH_FILES:
                shutil.copy(workbench / name, Path(base_dir) / "workbench")
            shutil.copy(here.parent / "LICENSE", base_dir)


os.chdir(here)
ParallelCompile("AQUALIS_BUILD_JOBS").install()
module = Pybind11Extension(
    "aqualis._aqualis",
    sources=["src/module.cpp"] + core_sources() + workbench_sources(),
    include_dirs=[os.path.relpath(core, here), os.path.relpath(workbench, here)],
    cxx_std=20,
    extra_compile_args=["-fvisibility=hidden"] + core_options(),
)

setup(version=version(), ext_modules=[module],
      cmdclass={"build_ext": build_with_stubs, "sdist": sdist_with_core,
                "egg_info": egg_info_in_build})
