# SPDX-License-Identifier: GPL-3.0-or-later
# Figures the documents give of the package and the programs, against what
# they are.
import re

import numpy as np
import pytest

import aqualis


def the_tools_top_pressure_bar():
    """The highest pressure the command-line tool and the package admit, as
    their range message says it."""
    with pytest.raises(aqualis.Error) as refused:
        aqualis.state(p=1e5, T=300)
    return int(re.search(r" A ([0-9]+) BAR\)", refused.value.message).group(1))


def test_the_debian_description_gives_the_tools_range(source):
    packaging = (source / "cmake" / "Packaging.cmake").read_text(encoding="utf-8")
    window = re.search(r'set\(CPACK_COMPONENT_WINDOW_DESCRIPTION\n"(.*?)"\)', packaging, re.S)
    text = " ".join(window.group(1).split())
    top = the_tools_top_pressure_bar()
    assert top == 1000
    assert f"up to {top} bar in its table of states and its command-line calculator" in text
    # 190 bar is the window's own limit, said as the window's.
    assert "190 bar in its window" in text


def test_the_readme_gives_the_bytes_a_state_takes(source, monkeypatch):
    readme = " ".join((source / "README.md").read_text(encoding="utf-8").split())
    said = re.search(r"\(every column: ([0-9]+) bytes a state while they are filled, ([0-9]+) in "
                     r"the arrays it returns", readme)
    assert said, "the README's Python section gives no figure of the bytes a state takes"
    filled, returned = int(said.group(1)), int(said.group(2))
    # What states() reckons while it fills the arrays, as its MemoryError says it.
    monkeypatch.setattr(aqualis, "_available_memory", lambda: 1.0)
    with pytest.raises(MemoryError) as refused:
        aqualis.states(p=np.ones(1000), T=300)
    assert re.search(r"([0-9]+) bytes a state", str(refused.value)).group(1) == str(filled)
    monkeypatch.undo()
    # What the arrays it returns take.
    arrays = aqualis.states(p=np.linspace(1, 100, 1000), T=300)
    assert sum(a.nbytes for a in arrays.values()) == 1000 * returned


def test_the_readmes_commands_name_the_interpreter_the_package_is_built_for(source):
    # Another python3 may come first on PATH (pyenv, conda) without Debian's
    # numpy, pybind11 and build: the commands that need them say /usr/bin/python3.
    readme = (source / "README.md").read_text(encoding="utf-8")
    commands = [line.strip() for line in readme.splitlines() if line.startswith("    ")]
    commands += re.findall(r"`([^`]*python3 -m [^`]*)`", readme)
    needing = [c for c in commands if re.search(r"(^|[ =])(\S*/)?python3( |$)", c)]
    assert needing, "the README has no python3 command"
    for command in needing:
        assert re.search(r"(^|[ =])/usr/bin/python3( |$)", command), command
