# SPDX-License-Identifier: GPL-3.0-or-later
# Type stubs of the aqualis package: what an editor shows. Units as the
# command-line tool's: bar, degC, kJ/kg, kJ/(kg K), m3/kg, kg/m3, m/s.
from typing import Any, Dict, Mapping, NamedTuple, Optional, Tuple, Union

import numpy as np
from numpy.typing import ArrayLike

__version__: str

QUANTITIES: Dict[str, Tuple[str, str, str]]
UNITS: Dict[str, str]
PAIRS: Dict[str, Tuple[str, str]]
UNIT_SYSTEMS: Tuple[str, ...]

class Error(ValueError):
    """A request the program refuses, with the program's own message."""

    message: str
    def __init__(self, message: str) -> None: ...

class SolverWarning(RuntimeWarning):
    """A diagnostic line of the solvers."""

class Phase:
    """A saturated phase (liquid or vapour) at the saturation temperature."""

    v: float
    """specific volume, m3/kg"""
    u: float
    """specific internal energy, kJ/kg"""
    h: float
    """specific enthalpy, kJ/kg"""
    s: float
    """specific entropy, kJ/(kg K)"""
    ex: float
    """specific flow exergy (dead state 1.01325 bar, 298.15 K), kJ/kg"""
    rho: float
    """density, kg/m3"""
    cp: float
    """isobaric specific heat capacity, kJ/(kg K)"""
    cv: float
    """isochoric specific heat capacity, kJ/(kg K)"""
    w: float
    """speed of sound, m/s"""
    gamma: float
    """ratio of the specific heats cp/cv"""
    mu_jt: float
    """Joule-Thomson coefficient (dT/dp at constant h), K/bar"""
    kappa_t: float
    """isothermal compressibility, 1/bar"""
    beta: float
    """isobaric (volume) expansion coefficient, 1/K"""
    def as_dict(self) -> Dict[str, float]: ...

class Saturation:
    """The saturation line at the state's pressure."""

    T: float
    """saturation temperature, degC"""
    hfg: float
    """enthalpy of evaporation hg - hf, kJ/kg"""
    liquid: Phase
    """the saturated liquid"""
    vapour: Phase
    """the saturated vapour"""
    def as_dict(self) -> Dict[str, Any]: ...

class State:
    """One state of water."""

    v: float
    """specific volume, m3/kg"""
    T: float
    """temperature, degC"""
    p: float
    """pressure, bar"""
    u: float
    """specific internal energy, kJ/kg"""
    h: float
    """specific enthalpy, kJ/kg"""
    s: float
    """specific entropy, kJ/(kg K)"""
    ex: float
    """specific flow exergy (dead state 1.01325 bar, 298.15 K), kJ/kg"""
    x: float
    """quality; outside the two-phase range the meta-quality (h - hf)/(hg - hf)"""
    region: int
    """1 compressed liquid, 2 two-phase mixture, 3 superheated vapour, 4 above the critical temperature"""
    region_name: str
    """the region in words"""
    rho: float
    """density, kg/m3"""
    cp: Optional[float]
    """isobaric specific heat capacity, kJ/(kg K); None in the two-phase range"""
    cv: Optional[float]
    """isochoric specific heat capacity, kJ/(kg K); None in the two-phase range"""
    w: Optional[float]
    """speed of sound, m/s; None in the two-phase range"""
    gamma: Optional[float]
    """ratio of the specific heats cp/cv; None in the two-phase range"""
    mu_jt: Optional[float]
    """Joule-Thomson coefficient, K/bar; None in the two-phase range"""
    kappa_t: Optional[float]
    """isothermal compressibility, 1/bar; None in the two-phase range"""
    beta: Optional[float]
    """isobaric expansion coefficient, 1/K; None in the two-phase range"""
    f: float
    """Helmholtz function u - Ts, kJ/kg"""
    g: float
    """Gibbs function h - Ts, kJ/kg"""
    sat: Saturation
    """the saturation line at the state's pressure"""
    units: Dict[str, str]
    """the unit of every quantity's key ("bar", "degC", ...)"""
    def as_dict(self) -> Dict[str, Any]: ...

class StateArrays(Dict[str, np.ndarray]):
    """The arrays of states(), with the unit of every quantity's key."""

    units: Dict[str, str]

class Boxes(NamedTuple):
    """The window's eight result boxes, "%15.5e" texts, in writing order."""

    Ev: str
    ET: str
    Ep: str
    eu: str
    Eh: str
    Es: str
    Eex: str
    ETit: str

Given = Union[float, str]
Units = Union[str, Mapping[str, str]]

def state(
    units: Units = "window",
    *,
    p: Given = ...,
    T: Given = ...,
    h: Given = ...,
    s: Given = ...,
    x: Given = ...,
    v: Given = ...,
) -> State:
    """The state given by two of p (bar), T (degC), h (kJ/kg), s (kJ/(kg K)),
    x (quality) and v (m3/kg) that make one of the pairs p-T, p-h, p-s, p-x,
    T-x, T-v, p-v, h-s; in other units with `units` ("si", "mpa", "us", or
    units by key), or a text with its unit ("14.7psia"). Raises Error outside
    the admitted range."""

def states(
    errors: str = "nan",
    workers: Optional[int] = None,
    units: Units = "window",
    *,
    p: ArrayLike = ...,
    T: ArrayLike = ...,
    h: ArrayLike = ...,
    s: ArrayLike = ...,
    x: ArrayLike = ...,
    v: ArrayLike = ...,
) -> StateArrays:
    """Arrays of states for arrays of one pair's two quantities, broadcast
    together; NaN (region 0, ok False, error the message) where a state
    fails, unless errors="raise"."""

def request(
    opcao: str, ep: str, et: str, eh: str, es: str, etit: str, separator: str = "."
) -> Boxes:
    """The window's eight box texts for the texts of its six input boxes."""
