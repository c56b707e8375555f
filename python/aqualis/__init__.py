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

from typing import Any, Mapping, Optional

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


def _units(units):
    """A call's units: a system's name, or a dict of units by key with an
    optional "system" ({"system": "si", "p": "bar"})."""
    if isinstance(units, str):
        return units, {}
    if isinstance(units, Mapping):
        overrides = {str(k): str(v) for k, v in units.items() if k != "system"}
        return str(units.get("system", "window")), overrides
    raise TypeError(f"units is a system's name or a dict of units by quantity, not {units!r}")


def _pair_of(function: str, given: Mapping[str, Any]):
    """The pair that the keywords make, and their values in its order."""
    keys = frozenset(given)
    if len(given) != 2 or keys not in _PAIR_INDEX:
        got = ", ".join(sorted(given)) or "nothing"
        raise TypeError(
            f"{function}() takes two quantities that make one of the pairs {_PAIR_TEXT} "
            f"(p in bar, T in degC, h in kJ/kg, s in kJ/(kg K), x, v in m3/kg); got {got}")
    index, (first, second) = _PAIR_INDEX[keys]
    return index, given[first], given[second]


def _given(value):
    """A number, or a text with a unit after it ("14.7psia")."""
    return value if isinstance(value, str) else float(value)


def state(units: Any = "window", **given: Any) -> State:
    """The state of water given by two quantities, one of the pairs
    p-T, p-h, p-s, p-x, T-x, T-v, p-v, h-s, as keywords:

        state(p=80, T=480)                  pressure (bar) and temperature (degC)
        state(T=100, x=1)                   saturated vapour at 100 degC
        state(h=3000, s=7)                  enthalpy (kJ/kg) and entropy (kJ/(kg K))
        state(p=14.7, T=212, units="us")    psia and degF, and every result in US units
        state(p="1atm", T="100C")           a unit after a number in a text

    `units` names a system ("window", "si", "mpa", "us"; see UNIT_SYSTEMS)
    or gives units by key ({"system": "si", "p": "bar"}); the state's units
    are in its `units`. The window's four options (p with T, h, s or x) give
    exactly the state the AQUALIS window gives. Raises aqualis.Error with
    the program's message for a state outside the admitted range or an
    unknown unit, TypeError for keywords that make no pair.
    """
    index, first, second = _pair_of("state", given)
    system, overrides = _units(units)
    return _aqualis.state(index, _given(first), _given(second), system, overrides)


def _workers(workers: Optional[int]) -> int:
    if workers is None:
        return _aqualis.online_cores()
    if not isinstance(workers, (int, np.integer)) or isinstance(workers, bool) or workers < 1:
        raise ValueError(f"workers must be a whole number of threads, 1 or more, not {workers!r}")
    return int(workers)


def states(errors: str = "nan", workers: Optional[int] = None, units: Any = "window",
           **given: Any) -> StateArrays:
    """States of water for arrays of two quantities (any of the pairs of
    state()), broadcast together as numpy broadcasts them:

        aqualis.states(p=[1, 10, 100], T=300)
        aqualis.states(p=np.geomspace(0.1, 190, 50)[:, None], T=np.linspace(0, 1300, 60))

    Returns a dict of numpy arrays of the broadcast shape, under the keys
    of State (region as int8, 0 where failed; region_name as str), the
    saturation line flat ("sat.T", "sat.hfg", "sat.liquid.v", ...,
    "sat.vapour.beta"), "ok" (bool) and "error" (the program's message, ""
    where ok); NaN where a quantity is undefined (cp of a mixture) or the
    state failed. pandas.DataFrame(aqualis.states(...)) makes a table of
    1-D requests.

    errors="raise" raises aqualis.Error for the first state that fails (in
    the order of the flattened arrays) instead. The loop runs in C++
    without the interpreter's lock, on `workers` threads (None: one for
    each core); the results are the same for any number. `units` as for
    state(): the given arrays are in those units, and so are the results
    (their units in the result's `units`).
    """
    if errors not in ("nan", "raise"):
        raise ValueError(f'errors must be "nan" or "raise", not {errors!r}')
    index, first, second = _pair_of("states", given)
    a, b = np.broadcast_arrays(np.asarray(first, dtype=np.float64),
                               np.asarray(second, dtype=np.float64))
    system, overrides = _units(units)
    return _aqualis.states(index, a, b, errors == "raise", _workers(workers), system, overrides)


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
