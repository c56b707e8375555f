# SPDX-License-Identifier: GPL-3.0-or-later
"""The thermodynamic properties of water and steam by the 1969 fundamental
equation of state (a Helmholtz function), as the AQUALIS program computes
them: exactly, to the last bit, in 80-bit extended precision.

A state is given by two of its quantities, one of the eight pairs

    p-T, p-h, p-s, p-x   (the AQUALIS window's four options)
    T-x, T-v, p-v, h-s

in the units of the command-line tool: p in bar, T in degC, h in kJ/kg,
s in kJ/(kg K), x the quality (0 to 1), v in m3/kg.

    >>> import aqualis
    >>> s = aqualis.state(p=80, T=480)
    >>> round(s.h, 2), s.region_name
    (3348.35, 'above the critical temperature')
    >>> table = aqualis.states(p=[1, 10, 100], T=300)      # numpy arrays
    >>> aqualis.request("1", "80.0", "480.0", "0", "0", "0").Ev
    '    4.0338E-002'

The admitted range is 0.006109 to 190 bar and up to 1300 degC (from the
triple point, 0.01 degC, for the pairs beyond the window's four); a state
outside it is refused with aqualis.Error and the program's message.
"""

from __future__ import annotations

import os
from typing import Any, Dict, List, Literal, Mapping, Optional, Sequence, Tuple, Union

import numpy as np

from . import _aqualis
from ._aqualis import (PAIRS, QUANTITIES, UNIT_SYSTEMS, UNITS, Boxes, Error, Phase, Saturation,
                       SolverWarning, State, StateArrays)

__all__ = [
    "Error",
    "SolverWarning",
    "State",
    "Saturation",
    "Phase",
    "Boxes",
    "StateArrays",
    "state",
    "states",
    "request",
    "QUANTITIES",
    "PAIRS",
    "UNITS",
    "UNIT_SYSTEMS",
    "MOST_WORKERS",
]

__version__ = _aqualis.__version__

# QUANTITIES: key -> (unit, label in the window's Portuguese, description), in
# the order of the command-line tool's JSON records. UNITS: the unit of every
# key of a state (and of "sat.T" and "sat.hfg"). UNIT_SYSTEMS: the unit
# systems a call may name: "window" (the default: bar, degC, kJ/kg,
# kJ/(kg K), m3/kg), "si" (Pa, K, J/kg, ...), "mpa" (MPa, degC, kJ/kg, ...),
# "us" (psia, degF, Btu/lbm, Btu/(lbm R), ft3/lbm, ...). PAIRS: the eight
# input pairs, each (first key, second key) in its order.

_PAIR_INDEX = {frozenset(keys): (i, keys) for i, keys in enumerate(PAIRS.values())}
_PAIR_TEXT = ", ".join(PAIRS)

# The most threads states() starts (aqualis-cli --jobs has the same bound):
# the loop is bound by the cores, and threads beyond them only add stacks
# and switches.
MOST_WORKERS: int = _aqualis.MOST_WORKERS


def _text(value: str) -> bytes:
    """A text for the compiled module: its UTF-8, and where it holds a lone
    surrogate (a file name's undecodable byte, say) the bytes it stands
    for, so that the program refuses it with its own message."""
    try:
        return value.encode("utf-8", "surrogateescape")
    except UnicodeEncodeError:
        return value.encode("utf-8", "surrogatepass")


def _units(units: Any) -> Tuple[bytes, Dict[bytes, bytes]]:
    """A call's units: a system's name, or a dict of units by key with an
    optional "system" ({"system": "si", "p": "bar"})."""
    if isinstance(units, str):
        return _text(units), {}
    if isinstance(units, Mapping):
        overrides = {_text(str(k)): _text(str(v)) for k, v in units.items() if k != "system"}
        return _text(str(units.get("system", "window"))), overrides
    raise TypeError(f"units is a system's name or a dict of units by quantity, not {units!r}")


def _pair_of(function: str, given: Mapping[str, Any]) -> Tuple[int, str, str]:
    """The pair that the keywords make, and its keys in its order."""
    keys = frozenset(given)
    if len(given) != 2 or keys not in _PAIR_INDEX:
        got = ", ".join(sorted(given)) or "nothing"
        raise TypeError(
            f"{function}() takes two quantities that make one of the pairs {_PAIR_TEXT} "
            f"(p in bar, T in degC, h in kJ/kg, s in kJ/(kg K), x, v in m3/kg); got {got}")
    index, (first, second) = _PAIR_INDEX[keys]
    return index, first, second


def _numbers(function: str, key: str, value: Any) -> np.ndarray:
    """A given value or array as float64, refusing what is no real number
    (True is no temperature, and a complex pressure has no state)."""
    array = np.asarray(value)
    if array.dtype.kind not in "iuf":
        what = (f"an array of {array.dtype}" if array.ndim else
                f"{type(value).__name__} {value!r}")
        hint = " (a text with its unit is for state())" if array.dtype.kind in "SU" else ""
        raise TypeError(f"{function}() takes real numbers for {key}, not {what}{hint}")
    return array.astype(np.float64, copy=False)


def _given(key: str, value: Any) -> Union[float, bytes]:
    """A number, or a text with a unit after it ("14.7psia")."""
    if isinstance(value, str):
        return _text(value)
    number = _numbers("state", key, value)
    if number.ndim:
        raise TypeError(f"state() takes one value for {key}, not an array of shape "
                        f"{number.shape} (states() takes arrays)")
    return float(number)


def _props(props: Optional[Sequence[str]]) -> Optional[List[str]]:
    if props is None:
        return None
    if isinstance(props, str) or not all(isinstance(p, str) for p in props):
        raise TypeError(f"props is a list of keys such as ['h', 's', 'sat.T'], not {props!r}")
    return list(props)


def state(units: Any = "window", props: Optional[Sequence[str]] = None, **given: Any) -> State:
    """The state of water given by two quantities, one of the pairs
    p-T, p-h, p-s, p-x, T-x, T-v, p-v, h-s, as keywords:

        state(p=80, T=480)                  pressure (bar) and temperature (degC)
        state(T=100, x=1)                   saturated vapour at 100 degC
        state(h=3000, s=7)                  enthalpy (kJ/kg) and entropy (kJ/(kg K))
        state(p=14.7, T=212, units="us")    psia and degF, and every result in US units
        state(p="1atm", T="100C")           a unit after a number in a text

    `units` names a system ("window", "si", "mpa", "us"; see UNIT_SYSTEMS)
    or gives units by key ({"system": "si", "p": "bar"}); the state's units
    are in its `units`. `props` names the fields a caller needs, as for
    states() (checked the same way; a State always has all of them). The
    window's four options (p with T, h, s or x) give exactly the state the
    AQUALIS window gives. Raises aqualis.Error with the program's message
    for a state outside the admitted range or an unknown unit, TypeError
    for keywords that make no pair or a value that is no real number or
    text.
    """
    index, first, second = _pair_of("state", given)
    system, overrides = _units(units)
    chosen = _props(props)
    if chosen is not None:
        _aqualis.check_props(chosen)
    return _aqualis.state(index, _given(first, given[first]), _given(second, given[second]),
                          system, overrides)


def _workers(workers: Optional[int]) -> int:
    """The threads of states(): by default one for each core this process
    may run on (its affinity, which a container or taskset narrows)."""
    if workers is None:
        try:
            cores = len(os.sched_getaffinity(0))
        except (AttributeError, OSError):
            cores = os.cpu_count() or 1
        return max(1, min(cores, MOST_WORKERS))
    if (not isinstance(workers, (int, np.integer)) or isinstance(workers, bool)
            or not 1 <= workers <= MOST_WORKERS):
        raise ValueError(f"workers needs a number of threads from 1 to {MOST_WORKERS}, "
                         f"not {workers!r}")
    return int(workers)


def _available_memory() -> float:
    """The memory the system says a program may still take without
    swapping (MemAvailable), in bytes; 0 where it does not say."""
    try:
        with open("/proc/meminfo", encoding="ascii") as info:
            for line in info:
                if line.startswith("MemAvailable:"):
                    return float(line.split()[1]) * 1024
    except OSError:
        pass
    try:
        return float(os.sysconf("SC_AVPHYS_PAGES") * os.sysconf("SC_PAGE_SIZE"))
    except (AttributeError, ValueError, OSError):
        return 0.0


def _array_and_mask(key: str, value: Any) -> Tuple[np.ndarray, Optional[np.ndarray]]:
    if np.ma.isMaskedArray(value):
        mask = np.ma.getmaskarray(value)
        return _numbers("states", key, np.ma.getdata(value)), mask if mask.any() else None
    return _numbers("states", key, value), None


def states(errors: Literal["nan", "raise"] = "nan", workers: Optional[int] = None,
           units: Any = "window", props: Optional[Sequence[str]] = None,
           **given: Any) -> StateArrays:
    """States of water for arrays of two quantities (any of the pairs of
    state()), broadcast together as numpy broadcasts them:

        aqualis.states(p=[1, 10, 100], T=300)
        aqualis.states(p=np.geomspace(0.1, 190, 50)[:, None], T=np.linspace(1, 1300, 60))
        aqualis.states(p=80, T=np.linspace(100, 600, 501), props=["h", "s"])

    Returns a dict of numpy arrays of the broadcast shape, under the keys
    of State (region as int8, 0 where failed; region_name as str), the
    saturation line flat ("sat.T", "sat.hfg", "sat.liquid.v", ...,
    "sat.vapour.beta"), "ok" (bool) and "error" (the program's message, ""
    where ok); NaN where a quantity is undefined (cp of a mixture) or the
    state failed, but a failed state keeps its given values in their own
    columns. pandas.DataFrame(aqualis.states(...)) makes a table of 1-D
    requests. `props` chooses the columns, by those keys, in the order
    given ("ok" and "error" come always).

    The given arrays hold real numbers (a complex, bool, object or text
    array is a TypeError). An element masked in a numpy masked array has
    no state: NaN, ok False and error "masked" (its given value NaN too),
    and it is no failure. Arrays that would take more memory than the
    system has available are refused, before any is made, with a
    MemoryError that gives the size.

    errors="raise" raises aqualis.Error for the first state that fails (in
    the order of the flattened arrays) instead, with its `index` and the
    `given` values, which its text names too. The loop runs in C++
    without the interpreter's lock, on `workers` threads (None: one for
    each core the process may run on; at most MOST_WORKERS, and never more
    than the work has runs for; where the system refuses a thread, on those
    that started); the results are the same for any number. Ctrl-C stops
    it within a fraction of a second. `units` as for state(): the given
    arrays are in those units, and so are the results (their units in the
    result's `units`).
    """
    if errors not in ("nan", "raise"):
        raise ValueError(f'errors must be "nan" or "raise", not {errors!r}')
    index, first, second = _pair_of("states", given)
    (a, mask_a), (b, mask_b) = (_array_and_mask(key, given[key]) for key in (first, second))
    shape = np.broadcast_shapes(a.shape, b.shape)
    spread = [None if x is None else np.broadcast_to(x, shape) for x in (a, b, mask_a, mask_b)]
    system, overrides = _units(units)
    return _aqualis.states(index, *spread, errors == "raise", _workers(workers), system,
                           overrides, _props(props), _available_memory())


def request(opcao: str, ep: str, et: str, eh: str, es: str, etit: str,
            separator: str = ".") -> Boxes:
    """One press of the AQUALIS window's PROP button: the texts of its six
    boxes (Opcao, Ep, ET, Eh, Es, ETit) read with the decimal separator,
    pressure limited to 190 bar and temperature to 1300 degC as the window
    limits them, and the eight boxes it writes ("%15.5e" texts: Ev, ET, Ep,
    eu, Eh, Es, Eex, ETit). Raises aqualis.Error with the message of the
    window's error box (without the period the box adds)."""
    if not isinstance(separator, str) or len(separator) != 1:
        raise ValueError("separator must be one character")
    return _aqualis.request(str(opcao), str(ep), str(et), str(eh), str(es), str(etit), separator)
