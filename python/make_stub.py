# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the package's type stubs (aqualis/__init__.pyi) from the built
module: the attributes of State, Saturation and Phase from the record's
description and those of Process, Leg and Cycle from the module's tables,
the keywords of state() and states() from the input pairs, the boxes of
request() from the quantity table, the processes' and cycle()'s signatures
(with their overloads) from the package, and every docstring from the
package itself, so that what an editor shows is what the package does.

    python3 make_stub.py FOLDER OUTPUT     (FOLDER holds the built package)
"""
import inspect
import sys
import typing

# The built package, not the sources beside this script.
sys.path[0] = sys.argv[1]

import aqualis  # noqa: E402
from aqualis import _aqualis  # noqa: E402

HEADER = '''\
# SPDX-License-Identifier: GPL-3.0-or-later
# Type stubs of the aqualis package: what an editor shows. Written by
# make_stub.py from the built package; not to be edited by hand.
from typing import Any, Dict, List, Literal, Mapping, NamedTuple, Optional, Sequence, Tuple, Union, overload

from numpy.typing import ArrayLike, NDArray

__version__: str

QUANTITIES: Dict[str, Tuple[str, str, str]]
UNITS: Dict[str, str]
PAIRS: Dict[str, Tuple[str, str]]
UNIT_SYSTEMS: Tuple[str, ...]
MOST_WORKERS: int

_Given = Union[float, str]
_Array = Union[Sequence[float], NDArray[Any]]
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
    out += "    @property\n    def message(self) -> str: ...\n"
    out += "    code: Optional[str]\n\n"
    out += f"class SolverWarning(RuntimeWarning):\n{docstring(aqualis.SolverWarning.__doc__, 4)}\n"
    return out


def state_classes():
    out = ""
    for name, doc, attributes, methods in _aqualis.classes():
        out += f"class {name}:\n{docstring(doc, 4)}\n"
        for attribute, annotation, text in attributes:
            out += f"    {attribute}: {annotation}\n{docstring(text, 4)}"
        out += "".join(f"    {method}\n" for method in methods) + "\n"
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


def signature(name, function):
    """A function's definition line as its source annotates it."""
    parameters = []
    keyword_only = False
    for p in inspect.signature(function).parameters.values():
        if p.kind is p.KEYWORD_ONLY and not keyword_only:
            parameters.append("*")
            keyword_only = True
        text = f"{'**' if p.kind is p.VAR_KEYWORD else ''}{p.name}: {p.annotation}"
        if p.default is not p.empty:
            text += f" = {p.default!r}"
        parameters.append(text)
    result = inspect.signature(function).return_annotation
    return f"def {name}({', '.join(parameters)}) -> {result}:"


def processes():
    """The processes and cycle(), each with its overloads where it has them."""
    out = ""
    for name in ("expand", "compress", "throttle", "heat", "cool", "cycle"):
        function = getattr(aqualis, name)
        variants = typing.get_overloads(function)
        if not variants:
            out += f"{signature(name, function)}\n{docstring(function.__doc__, 4)}\n"
        # A stub lists the overloads alone, the first with the docstring.
        for i, variant in enumerate(variants):
            body = docstring(function.__doc__, 4) if i == 0 else "    ...\n"
            out += f"@overload\n{signature(name, variant)}\n{body}"
        out += "\n" if variants else ""
    return out


def stub():
    return "\n".join([
        HEADER,
        exceptions() + state_classes() + result_classes().rstrip("\n") + "\n",
        function("state", "_Given", "State") + function("states", "ArrayLike", "StateArrays")
        + request() + "\n" + processes().rstrip("\n") + "\n",
    ])


if __name__ == "__main__":
    with open(sys.argv[2], "w", encoding="utf-8") as out:
        out.write(stub())
