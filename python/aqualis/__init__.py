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

import warnings
from collections import namedtuple
from typing import Any, Dict, Mapping, Optional

import numpy as np

from . import _aqualis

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


class Error(ValueError):
    """A request the program refuses, with the program's own message (for
    example "PRESSAO FORA DA FAIXA ADMITIDA (0.006109 A 190 BAR)")."""

    def __init__(self, message: str):
        super().__init__(message)
        self.message = message


class SolverWarning(RuntimeWarning):
    """A diagnostic line of the solvers ("SISTEMA INFORMA: ..."), as the
    program writes it where it has a standard output."""


# --- The quantity table of the calculation ---------------------------------------------

#: key -> (unit, label in the window's Portuguese, description), in the
#: order of the command-line tool's JSON records.
QUANTITIES: Dict[str, tuple] = {
    key: (unit, label, description) for key, unit, label, description in _aqualis.quantity_table()
}
#: The unit of every key of a state (and of "sat.T" and "sat.hfg").
UNITS: Dict[str, str] = {key: q[0] for key, q in QUANTITIES.items()}
UNITS.update({"sat.T": UNITS["T"], "sat.hfg": UNITS["h"]})
#: The unit systems a call may name: "window" (the default: bar, degC, kJ/kg,
#: kJ/(kg K), m3/kg), "si" (Pa, K, J/kg, ...), "mpa" (MPa, degC, kJ/kg, ...),
#: "us" (psia, degF, Btu/lbm, Btu/(lbm R), ft3/lbm, ...).
UNIT_SYSTEMS = tuple(_aqualis.unit_systems())
#: The eight input pairs, each (first key, second key) in its order.
PAIRS: Dict[str, tuple] = {name: (a, b) for name, a, b in _aqualis.pair_table()}

_PHASE_KEYS = tuple(_aqualis.phase_keys())
_STATE_KEYS = tuple(QUANTITIES)
_PAIR_INDEX = {frozenset(keys): (i, keys) for i, keys in enumerate(PAIRS.values())}
_REGION_NAMES = np.array(
    ["", "compressed liquid", "two-phase mixture", "superheated vapour",
     "above the critical temperature"], dtype=object)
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


def _warn_lines(lines) -> None:
    for line in lines:
        warnings.warn(line, SolverWarning, stacklevel=3)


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


# --- One state --------------------------------------------------------------------------


class Phase:
    """A saturated phase, liquid or vapour, at the saturation temperature:
    v (m3/kg), u, h, ex (kJ/kg), s (kJ/(kg K)), rho (kg/m3), cp, cv
    (kJ/(kg K)), w (m/s), gamma, mu_jt (K/bar), kappa_t (1/bar), beta (1/K)."""

    __slots__ = _PHASE_KEYS

    def __init__(self, values: Mapping[str, float]):
        for key in _PHASE_KEYS:
            object.__setattr__(self, key, values[key])

    def __setattr__(self, name, value):
        raise AttributeError("a Phase cannot be changed")

    def as_dict(self) -> Dict[str, float]:
        return {key: getattr(self, key) for key in _PHASE_KEYS}

    def __eq__(self, other):
        return isinstance(other, Phase) and self.as_dict() == other.as_dict()

    def __repr__(self) -> str:
        return (f"Phase(v={self.v:.6g} m3/kg, h={self.h:.6g} kJ/kg, "
                f"s={self.s:.6g} kJ/(kg K), cp={self.cp:.6g} kJ/(kg K))")


class Saturation:
    """The saturation line at the state's pressure: its temperature T (degC),
    the enthalpy of evaporation hfg = hg - hf (kJ/kg), and the saturated
    liquid and vapour."""

    __slots__ = ("T", "hfg", "liquid", "vapour")

    def __init__(self, values: Mapping[str, Any]):
        object.__setattr__(self, "T", values["T"])
        object.__setattr__(self, "hfg", values["hfg"])
        object.__setattr__(self, "liquid", Phase(values["liquid"]))
        object.__setattr__(self, "vapour", Phase(values["vapour"]))

    def __setattr__(self, name, value):
        raise AttributeError("a Saturation cannot be changed")

    def as_dict(self) -> Dict[str, Any]:
        return {"T": self.T, "hfg": self.hfg, "liquid": self.liquid.as_dict(),
                "vapour": self.vapour.as_dict()}

    def __eq__(self, other):
        return isinstance(other, Saturation) and self.as_dict() == other.as_dict()

    def __repr__(self) -> str:
        return f"Saturation(T={self.T:.6g} degC, hfg={self.hfg:.6g} kJ/kg)"


class State:
    """One state of water, every quantity in the units of UNITS.

    v (m3/kg), T (degC), p (bar), u, h (kJ/kg), s (kJ/(kg K)), ex (flow
    exergy against 1.01325 bar and 298.15 K, kJ/kg), x (quality; outside
    the two-phase range the meta-quality (h - hf)/(hg - hf)), region (1
    compressed liquid, 2 two-phase mixture, 3 superheated vapour, 4 above
    the critical temperature) and region_name, rho (kg/m3), cp, cv
    (kJ/(kg K)), w (speed of sound, m/s), gamma (cp/cv), mu_jt
    (Joule-Thomson coefficient, K/bar), kappa_t (isothermal
    compressibility, 1/bar), beta (isobaric expansion coefficient, 1/K),
    f and g (Helmholtz and Gibbs functions u - Ts and h - Ts, kJ/kg), and
    sat, the saturation line at its pressure. A two-phase mixture has no
    cp, cv, w, gamma, mu_jt, kappa_t or beta: they are None.
    """

    __slots__ = _STATE_KEYS + ("region", "region_name", "sat", "units")

    def __init__(self, values: Mapping[str, Any]):
        for key in _STATE_KEYS + ("region", "region_name"):
            object.__setattr__(self, key, values[key])
        object.__setattr__(self, "sat", Saturation(values["sat"]))
        object.__setattr__(self, "units", dict(values["units"]))

    def __setattr__(self, name, value):
        raise AttributeError("a State cannot be changed")

    def as_dict(self) -> Dict[str, Any]:
        """Every quantity by its key, in the order of the command-line tool's
        JSON records, with "sat" as a nested dict."""
        out: Dict[str, Any] = {}
        for key in _STATE_KEYS:
            out[key] = getattr(self, key)
            if key == "x":
                out["region"] = self.region
                out["region_name"] = self.region_name
        out["sat"] = self.sat.as_dict()
        out["units"] = dict(self.units)
        return out

    def __eq__(self, other):
        return isinstance(other, State) and self.as_dict() == other.as_dict()

    def __repr__(self) -> str:
        u = self.units
        parts = [f"{key}={getattr(self, key):.6g} {u[key]}" for key in ("p", "T", "v", "h", "s")]
        parts.append(f"x={self.x:.6g}")
        if self.cp is not None:
            parts.append(f"cp={self.cp:.6g} {u['cp']}")
            parts.append(f"w={self.w:.6g} {u['w']}")
        return f"State({', '.join(parts)}, region={self.region} {self.region_name!r})"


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
    values, message, lines = _aqualis.state(index, _given(first), _given(second), system,
                                            overrides)
    _warn_lines(lines)
    if message is not None:
        raise Error(message)
    return State(values)


# --- Arrays of states -------------------------------------------------------------------


def _workers(workers: Optional[int]) -> int:
    if workers is None:
        return _aqualis.online_cores()
    if not isinstance(workers, (int, np.integer)) or isinstance(workers, bool) or workers < 1:
        raise ValueError(f"workers must be a whole number of threads, 1 or more, not {workers!r}")
    return int(workers)


class StateArrays(dict):
    """The arrays of states(), by key, with the unit of every quantity's key
    in `units`."""

    units: Dict[str, str]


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
    shape = a.shape
    system, overrides = _units(units)
    columns, region, ok, failures, lines, unit_names = _aqualis.states(
        index, np.ascontiguousarray(a).ravel(), np.ascontiguousarray(b).ravel(),
        errors == "raise", _workers(workers), system, overrides)
    _warn_lines(lines)
    if columns is None or (errors == "raise" and failures):
        raise Error(failures[0][1])
    error = np.full(region.size, "", dtype=object)
    for i, message in failures:
        error[i] = message
    out = StateArrays()
    out.units = dict(unit_names)
    for key, column in columns.items():
        out[key] = column.reshape(shape)
        if key == "x":
            out["region"] = region.reshape(shape)
            out["region_name"] = _REGION_NAMES[region].reshape(shape)
    out["ok"] = ok.reshape(shape)
    out["error"] = error.reshape(shape)
    return out


# --- The window's property request ----------------------------------------------------

#: The window's eight result boxes in the order it writes them.
Boxes = namedtuple("Boxes", ["Ev", "ET", "Ep", "eu", "Eh", "Es", "Eex", "ETit"])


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
    texts, _region, message, lines = _aqualis.request(
        str(opcao), str(ep), str(et), str(eh), str(es), str(etit), separator)
    _warn_lines(lines)
    if message is not None:
        raise Error(message)
    return Boxes(*texts)
