# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the package's type stubs (aqualis/__init__.pyi) from the built
module: the attributes of State, Saturation and Phase from the record's
description, the keywords of state() and states() from the input pairs,
the boxes of request() from the quantity table, and every docstring from
the package itself, so that what an editor shows is what the package does.

    python3 make_stub.py FOLDER OUTPUT     (FOLDER holds the built package)
"""
import inspect
import sys

# The built package, not the sources beside this script.
sys.path[0] = sys.argv[1]

import aqualis  # noqa: E402
from aqualis import _aqualis  # noqa: E402

HEADER = '''\
# SPDX-License-Identifier: GPL-3.0-or-later
# Type stubs of the aqualis package: what an editor shows. Written by
# make_stub.py from the built package; not to be edited by hand.
from typing import Any, Dict, Mapping, NamedTuple, Optional, Tuple, Union

from numpy.typing import ArrayLike, NDArray

__version__: str

QUANTITIES: Dict[str, Tuple[str, str, str]]
UNITS: Dict[str, str]
PAIRS: Dict[str, Tuple[str, str]]
UNIT_SYSTEMS: Tuple[str, ...]

_Given = Union[float, str]
_Units = Union[str, Mapping[str, str]]
'''


def docstring(text, indent):
    """A docstring as a stub writes it, at the given indentation."""
    pad = " " * indent
    first, *rest = inspect.cleandoc(text).splitlines()
    assert '"""' not in text and "\\" not in text, text
    if not rest:
        return f'{pad}"""{first}"""\n'
    inner = "".join((pad + line if line else "") + "\n" for line in rest)
    return f'{pad}"""{first}\n{inner}{pad}"""\n'


def exceptions():
    out = ""
    out += f"class Error(ValueError):\n{docstring(aqualis.Error.__doc__, 4)}\n"
    out += "    @property\n    def message(self) -> str: ...\n\n"
    out += f"class SolverWarning(RuntimeWarning):\n{docstring(aqualis.SolverWarning.__doc__, 4)}\n"
    return out


def state_classes():
    out = ""
    for name, doc, attributes in _aqualis.classes():
        out += f"class {name}:\n{docstring(doc, 4)}\n"
        for attribute, annotation, text in attributes:
            out += f"    {attribute}: {annotation}\n{docstring(text, 4)}"
        out += "    def as_dict(self) -> Dict[str, Any]: ...\n\n"
    return out


def result_classes():
    out = f"class StateArrays(Dict[str, NDArray[Any]]):\n{docstring(aqualis.StateArrays.__doc__, 4)}\n"
    out += "    units: Dict[str, str]\n\n"
    out += f"class Boxes(NamedTuple):\n{docstring(aqualis.Boxes.__doc__, 4)}\n"
    out += "".join(f"    {box}: str\n" for box in aqualis.Boxes._fields)
    return out + "\n"


def given_keys():
    """The quantities the pairs are made of, in the order they first come."""
    keys = []
    for pair in aqualis.PAIRS.values():
        keys += [key for key in pair if key not in keys]
    return keys


def function(name, parameters, result):
    keywords = "".join(f"    {key}: {parameters} = ...,\n" for key in given_keys())
    signature = inspect.signature(getattr(aqualis, name))
    leading = "".join(
        f"    {p.name}: {p.annotation} = {p.default!r},\n"
        for p in signature.parameters.values() if p.kind is p.POSITIONAL_OR_KEYWORD)
    leading = leading.replace("units: Any", "units: _Units")
    return (f"def {name}(\n{leading}    *,\n{keywords}) -> {result}:\n"
            f"{docstring(getattr(aqualis, name).__doc__, 4)}\n")


def request():
    parameters = ", ".join(f"{p.name}: str" + (f" = {p.default!r}" if p.default is not p.empty else "")
                           for p in inspect.signature(aqualis.request).parameters.values())
    return f"def request({parameters}) -> Boxes:\n{docstring(aqualis.request.__doc__, 4)}"


def stub():
    return "\n".join([
        HEADER,
        exceptions() + state_classes() + result_classes().rstrip("\n") + "\n",
        function("state", "_Given", "State") + function("states", "ArrayLike", "StateArrays")
        + request(),
    ])


if __name__ == "__main__":
    with open(sys.argv[2], "w", encoding="utf-8") as out:
        out.write(stub())
