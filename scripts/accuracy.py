# SPDX-License-Identifier: GPL-3.0-or-later
"""How far the 1969 formulation that AQUALIS evaluates lies from IAPWS-95.

    make accuracy

builds the Python package and runs this script from the repository root
(by hand: PYTHONPATH=build/python /usr/bin/python3 scripts/accuracy.py).
It needs numpy, matplotlib and Debian's python3-iapws, whose IAPWS95 class
is the reference, and no network.

On a fixed grid of pressures and temperatures (the constants below) it
computes v, h, s, cp, cv and w by both formulations and summarises the
deviation AQUALIS - IAPWS-95 by region: relative for v, cp, cv and w,
absolute for h and s. Along the saturation line it compares the saturation
pressure (relative) and the enthalpy of evaporation hfg (absolute).

The two formulations put the zero of h and s at slightly different states
(IAPWS-95 makes u and s zero for the saturated liquid at the triple point;
the 1969 formulation's saturated liquid at 0.01 degC has u = 0.0146 kJ/kg
and s = 5.4e-5 kJ/(kg K)), so each formulation's h and s are measured from
its own saturated liquid at the triple point, 0.01 degC, before they are
compared.

Above 190 bar, where only the command-line tool, the Python package and
the table of states go, a second grid (up to 1000 bar, closer across the
critical region) is summarised by bands of pressure and temperature, for
v, h, cp and w.

It writes the tables between the markers of the README's accuracy section
(and of its section above 190 bar), the picture docs/accuracy.png, and the
tables and the medians by pressure to its standard output.
"""

from __future__ import annotations

import os
import re
import sys
import textwrap
from concurrent.futures import ProcessPoolExecutor
from dataclasses import dataclass
from pathlib import Path

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402
from iapws import IAPWS95, __version__ as IAPWS_VERSION  # noqa: E402

import aqualis  # noqa: E402

ROOT = Path(__file__).resolve().parent.parent
README = ROOT / "README.md"
PICTURE = ROOT / "docs" / "accuracy.png"
BEGIN, END = "<!-- accuracy:begin -->", "<!-- accuracy:end -->"
HIGH_BEGIN, HIGH_END = "<!-- accuracy-high:begin -->", "<!-- accuracy-high:end -->"

# The grid: every pressure with every temperature of the steps, and beside
# each saturation temperature a few states on either side, where the
# vapour's cp changes fastest (20 bar is where it is farthest off).
PRESSURES_BAR = (0.006109, 0.01, 0.1, 1.0, 10.0, 20.0, 50.0, 100.0, 150.0, 190.0)
TRIPLE_POINT_C = 0.01
T_FIRST_C, T_LAST_C, T_STEP_C = TRIPLE_POINT_C, 1300.0, 5.0
SATURATION_OFFSETS_K = (0.5, 1.0, 2.0, 5.0)
# The saturation line, from the triple point to the top of the admitted
# pressures (190 bar is 361.5 degC).
SATURATION_T_C = (TRIPLE_POINT_C,) + tuple(np.arange(5.0, 361.0, 5.0))

# Above 190 bar: below the critical pressure (both formulations' lie near
# 220.7 bar), through the supercritical pressures of boilers and pumps, to
# the tool's highest; every 5 K, and every kelvin across the critical
# region, where the isotherms flatten and cp peaks.
HIGH_PRESSURES_BAR = (200.0, 210.0, 221.0, 230.0, 250.0, 275.0, 300.0, 350.0, 400.0, 500.0,
                      600.0, 700.0, 800.0, 900.0, 1000.0)
CRITICAL_REGION_C = (360.0, 450.0)
HIGH_P_BANDS = ((190.0, 221.0), (221.0, 300.0), (300.0, 500.0), (500.0, 1000.0))
HIGH_T_BANDS = ((0.0, 300.0), (300.0, 374.0), (374.0, 450.0), (450.0, 800.0), (800.0, 1300.0))
HIGH_KEYS = ("v", "h", "cp", "w")
CRITICAL_PRESSURE_BAR = 220.88  # the 1969 formulation's, above which no state is two-phase

NEAR_SATURATION_K = 10.0
HIGH_TEMPERATURE_C = 800.0
KELVIN = 273.15

# Relative quantities (percent) and absolute ones, as the table shows them.
RELATIVE = ("v", "cp", "cv", "w")
ABSOLUTE = ("h", "s")
HEADINGS = {"v": "v (%)", "cp": "cp (%)", "cv": "cv (%)", "w": "w (%)",
            "h": "h (kJ/kg)", "s": "s (kJ/(kg K))"}


@dataclass
class Grid:
    p: np.ndarray        # bar
    T: np.ndarray        # degC
    T_sat: np.ndarray    # the 1969 formulation's saturation temperature at p, degC


def kelvin(t_c: float) -> float:
    # Rounded so that 0.01 degC is the triple point itself, 273.16 K, which
    # IAPWS95 refuses to undercut by the last bit.
    return round(t_c + KELVIN, 9)


def saturation_temperature(p_bar: float, p_triple_bar: float) -> float:
    """The 1969 formulation's saturation temperature at p, degC. Below the
    triple point's pressure there is no liquid (every state is vapour, as
    for IAPWS-95 in iapws_saturation_temperature) and no saturated state:
    the program refuses a quality there."""
    if p_bar < p_triple_bar:
        return -np.inf
    return aqualis.state(p=p_bar, x=0).T


def make_grid() -> Grid:
    steps = np.arange(0.0, T_LAST_C + T_STEP_C / 2, T_STEP_C)
    steps[0] = T_FIRST_C
    p_triple = aqualis.state(T=TRIPLE_POINT_C, x=0).p
    p_all, t_all, sat_all = [], [], []
    for p in PRESSURES_BAR:
        t_sat = saturation_temperature(p, p_triple)
        beside = ([t_sat + sign * dt for dt in SATURATION_OFFSETS_K for sign in (-1, 1)]
                  if np.isfinite(t_sat) else [])
        temperatures = np.unique(np.concatenate([steps, beside]))
        temperatures = temperatures[temperatures >= T_FIRST_C]
        p_all.append(np.full(temperatures.size, p))
        t_all.append(temperatures)
        sat_all.append(np.full(temperatures.size, t_sat))
    return Grid(np.concatenate(p_all), np.concatenate(t_all), np.concatenate(sat_all))


# --- IAPWS-95, on worker processes ------------------------------------------------------
#
# The reference is IAPWS-95 evaluated at a density and a temperature, where
# it is the formulation itself (IAPWS95._Helmholtz: the Helmholtz function's
# density derivatives, p, h, s, cv and the relative pressure coefficient).
# The density at the grid's pressure is found here by Newton's method from
# the 1969 formulation's density: the library's own pressure solver was seen
# to stop short by 0.1 % in pressure, depending on the calls before it, and
# its public state at a density and temperature is a two-phase mixture for
# any density below its saturated liquid's, where the 1969 liquid's density
# lies at low pressure (999.883 against 999.917 kg/m3 at 0.1 bar and 5 degC).

NEWTON_STEPS = 20
NEWTON_TOLERANCE = 1e-11     # relative step in density
SATURATION_TOLERANCE = 1e-6  # relative pressure difference of the two phases
_WATER = None


def water() -> IAPWS95:
    """The library's formulation object, one for each worker process."""
    global _WATER
    if _WATER is None:
        _WATER = IAPWS95()
    return _WATER


def iapws_at(rho: float, t_k: float) -> dict:
    """p (MPa), dp/drho at T (MPa m3/kg), v, h, s, cp, cv and w at a density
    and a temperature, cp and w from the identities
    cp = cv + T (dp/dT)^2 / (rho^2 dp/drho) and w^2 = (cp/cv) dp/drho."""
    f = water()._Helmholtz(rho, t_k)
    delta = f["delta"]
    dp_drho = water().R * t_k * (1.0 + 2.0 * delta * f["fird"] + delta ** 2 * f["firdd"])
    dp_dt = f["alfap"] * f["P"]
    cp = f["cv"] + t_k * dp_dt ** 2 / (rho ** 2 * dp_drho)
    return {"p": f["P"] / 1000.0, "dp_drho": dp_drho / 1000.0, "v": 1.0 / rho, "h": f["h"],
            "s": f["s"], "cp": cp, "cv": f["cv"], "w": np.sqrt(cp / f["cv"] * dp_drho * 1000.0)}


def iapws_state(p_bar: float, t_c: float, rho_start: float) -> tuple:
    target, t_k, rho = p_bar / 10.0, kelvin(t_c), rho_start
    for _ in range(NEWTON_STEPS):
        state = iapws_at(rho, t_k)
        step = (state["p"] - target) / state["dp_drho"]
        if abs(step) <= NEWTON_TOLERANCE * rho:
            return tuple(state[key] for key in ("v", "h", "s", "cp", "cv", "w"))
        rho -= step
        if not rho > 0:
            break
    # Across the critical region Newton's steps can overshoot on the flat
    # isotherms: the root nearest the 1969 formulation's density, bracketed
    # on a scan and bisected.
    return bracketed_state(target, t_k, rho_start, p_bar, t_c)


def bracketed_state(target: float, t_k: float, rho_start: float, p_bar: float,
                    t_c: float) -> tuple:
    grid = rho_start * np.geomspace(0.5, 2.0, 401)
    f = [iapws_at(r, t_k)["p"] - target for r in grid]
    roots = []
    for a, b, fa, fb in zip(grid[:-1], grid[1:], f[:-1], f[1:]):
        if (fa < 0) != (fb < 0):
            for _ in range(200):
                mid = 0.5 * (a + b)
                fm = iapws_at(mid, t_k)["p"] - target
                if (fm < 0) == (fa < 0):
                    a, fa = mid, fm
                else:
                    b = mid
                if b - a <= NEWTON_TOLERANCE * b:
                    break
            roots.append(0.5 * (a + b))
    stable = [r for r in roots if iapws_at(r, t_k)["dp_drho"] > 0]
    if not stable:
        raise RuntimeError(f"IAPWS-95: no density found for {p_bar:g} bar and {t_c:g} degC")
    state = iapws_at(min(stable, key=lambda r: abs(r - rho_start)), t_k)
    return tuple(state[key] for key in ("v", "h", "s", "cp", "cv", "w"))


def iapws_saturation(t_c: float) -> tuple:
    """p (bar), hf, hg, sf at a saturation temperature, with a check that the
    library's two phases have one pressure."""
    t_k = kelvin(t_c)
    mixture = IAPWS95(T=t_k, x=0.5)
    liquid = iapws_at(mixture.Liquid.rho, t_k)
    vapour = iapws_at(mixture.Gas.rho, t_k)
    if abs(liquid["p"] - vapour["p"]) > SATURATION_TOLERANCE * mixture.P:
        raise RuntimeError(f"IAPWS-95: no saturation found at {t_c:g} degC")
    return mixture.P * 10.0, liquid["h"], vapour["h"], liquid["s"]


def check_identities() -> None:
    """cp and w from iapws_at against the library's public state, where that
    is a single phase: a guard on the meaning of the private function's
    results."""
    for rho, t_k in ((715.0, 573.15), (0.0022, 618.15), (150.0, 640.0), (60.0, 1573.15)):
        public, ours = IAPWS95(rho=rho, T=t_k), iapws_at(rho, t_k)
        for key in ("cp", "w"):
            if not np.isclose(ours[key], getattr(public, key), rtol=1e-9, atol=0):
                sys.exit(f"IAPWS-95 {key} at {rho} kg/m3 and {t_k} K: {ours[key]} here, "
                         f"{getattr(public, key)} by the library")


def iapws_saturation_temperature(p_bar: float, p_triple_bar: float) -> float:
    # Below the triple point's pressure there is no liquid: every state is vapour.
    if p_bar < p_triple_bar:
        return -np.inf
    return IAPWS95(P=p_bar / 10.0, x=0.0).T - KELVIN


def worker_count() -> int:
    return len(os.sched_getaffinity(0)) if hasattr(os, "sched_getaffinity") else os.cpu_count()


def reference_values(grid: Grid, rho_start: np.ndarray):
    """IAPWS-95 on the grid and on the saturation line, h and s from its
    saturated liquid at the triple point."""
    with ProcessPoolExecutor(max_workers=worker_count()) as pool:
        states = np.array(list(pool.map(iapws_state, grid.p, grid.T, rho_start, chunksize=16)))
        saturation = np.array(list(pool.map(iapws_saturation, SATURATION_T_C)))
        p_triple = saturation[0, 0]
        t_sat = np.array(list(pool.map(iapws_saturation_temperature, PRESSURES_BAR,
                                       [p_triple] * len(PRESSURES_BAR))))
    h0, s0 = saturation[0, 1], saturation[0, 3]
    values = dict(zip(("v", "h", "s", "cp", "cv", "w"), states.T))
    values["h"] = values["h"] - h0
    values["s"] = values["s"] - s0
    sat = {"p": saturation[:, 0], "hfg": saturation[:, 2] - saturation[:, 1]}
    return values, sat, dict(zip(PRESSURES_BAR, t_sat))


def zero_states() -> tuple:
    """h and s of each formulation's saturated liquid at the triple point:
    AQUALIS's, then IAPWS-95's."""
    liquid = aqualis.state(T=TRIPLE_POINT_C, x=0)
    _, hf, _, sf = iapws_saturation(TRIPLE_POINT_C)
    return liquid.h, liquid.s, hf, sf


def aqualis_values(grid: Grid):
    """The 1969 formulation on the grid and on the saturation line, h and s
    from its saturated liquid at the triple point."""
    table = aqualis.states(p=grid.p, T=grid.T, errors="raise")
    liquid = aqualis.states(T=np.array(SATURATION_T_C), x=0, errors="raise")
    vapour = aqualis.states(T=np.array(SATURATION_T_C), x=1, errors="raise")
    h0, s0 = liquid["h"][0], liquid["s"][0]
    values = {key: np.asarray(table[key], dtype=float) for key in RELATIVE + ABSOLUTE}
    values["h"] = values["h"] - h0
    values["s"] = values["s"] - s0
    sat = {"p": liquid["p"], "hfg": vapour["h"] - liquid["h"]}
    return values, sat, table["region"], table["rho"]


# --- The comparison ---------------------------------------------------------------------


def deviations(ours, theirs) -> dict:
    out = {key: 100.0 * (ours[key] / theirs[key] - 1.0) for key in RELATIVE}
    out.update({key: ours[key] - theirs[key] for key in ABSOLUTE})
    return out


def regions(grid: Grid, liquid: np.ndarray):
    """Each region's name and its states (a boolean mask)."""
    near = np.abs(grid.T - grid.T_sat) <= NEAR_SATURATION_K
    high = grid.T >= HIGH_TEMPERATURE_C
    band = f"{NEAR_SATURATION_K:g} K"
    return [
        (f"Compressed liquid, more than {band} below saturation", liquid & ~near),
        (f"Near the saturation line, within {band} of it", near & ~high),
        (f"Superheated vapour, more than {band} above saturation, below "
         f"{HIGH_TEMPERATURE_C:g} °C", ~liquid & ~near & ~high),
        (f"High temperature, {HIGH_TEMPERATURE_C:g} to {T_LAST_C:g} °C", high),
    ]


def same_side(grid: Grid, liquid: np.ndarray, iapws_t_sat: dict) -> np.ndarray:
    """The states that both formulations put on the same side of their
    saturation lines (between the two lines one sees liquid, the other
    vapour, and the deviation measures nothing)."""
    theirs = grid.T < np.array([iapws_t_sat[p] for p in grid.p])
    return theirs == liquid


def number(x: float) -> str:
    """Two significant digits, never in exponent form."""
    return np.format_float_positional(x, precision=2, unique=False, fractional=False, trim="-")


def sign_note(deviation: np.ndarray) -> str:
    size = np.abs(deviation)
    span = f"by {number(size.min())} to {number(size.max())}"
    if np.all(deviation < 0):
        return "lower throughout, " + span
    if np.all(deviation > 0):
        return "higher throughout, " + span
    return "higher and lower, " + span


def region_table(dev: dict, region_list, keys=RELATIVE + ABSOLUTE, headings=HEADINGS) -> str:
    lines = ["| Region | States | " + " | ".join(headings[k] for k in keys) + " |",
             "|---|---:|" + "---:|" * len(keys)]
    for name, mask in region_list:
        cells = [f"{number(np.median(np.abs(dev[k][mask])))} / "
                 f"{number(np.max(np.abs(dev[k][mask])))}" for k in keys]
        lines.append(f"| {name} | {int(mask.sum())} | " + " | ".join(cells) + " |")
    return "\n".join(lines)


def saturation_table(ours: dict, theirs: dict) -> str:
    dp = 100.0 * (ours["p"] / theirs["p"] - 1.0)
    dh = ours["hfg"] - theirs["hfg"]
    lines = ["| Along the saturation line | Median | Max | AQUALIS is |", "|---|---:|---:|---|"]
    for name, d in (("Saturation pressure (%)", dp), ("Enthalpy of evaporation hfg (kJ/kg)", dh)):
        lines.append(f"| {name} | {number(np.median(np.abs(d)))} | {number(np.max(np.abs(d)))} "
                     f"| {sign_note(d)} |")
    return "\n".join(lines)


def by_pressure(grid: Grid, dev: dict, region_list) -> str:
    """The medians of every region at each pressure, for the console."""
    keys = RELATIVE + ABSOLUTE
    lines = []
    for name, mask in region_list:
        lines.append(name)
        lines.append("  p (bar)    n  " + "".join(f"{HEADINGS[k]:>15}" for k in keys))
        for p in PRESSURES_BAR:
            at = mask & (grid.p == p)
            if at.any():
                cells = "".join(f"{number(np.median(np.abs(dev[k][at]))):>15}" for k in keys)
                lines.append(f"  {p:<8g} {int(at.sum()):>4}  {cells}")
    return "\n".join(lines)


def section(grid: Grid, dev: dict, region_list, ours_sat, theirs_sat, left_out: int) -> str:
    t_steps = f"{T_FIRST_C:g}, {T_STEP_C:g}, {2 * T_STEP_C:g} … {T_LAST_C:g} °C"
    pressures = ", ".join(f"{p:g}" for p in PRESSURES_BAR)
    offsets = ", ".join(f"{d:g}" for d in SATURATION_OFFSETS_K)
    between = (f"; {left_out} states that lie between the two saturation lines are left out"
               if left_out else "")
    no_line = sorted({f"{p:g}" for p, t in zip(grid.p, grid.T_sat) if not np.isfinite(t)})
    where, none = ((" where it has one", f"; {', '.join(no_line)} bar, below the triple point's "
                    f"pressure, has none") if no_line else ("", ""))
    note = (f"Each cell is the median / the maximum of |AQUALIS − IAPWS-95|, relative for v, "
            f"cp, cv and w. The grid: {pressures} bar, each at {t_steps} and at {offsets} K "
            f"either side of its saturation temperature{where} ({grid.p.size} "
            f"states{none}{between}); the "
            f"saturation line at {len(SATURATION_T_C)} temperatures from {SATURATION_T_C[0]:g} "
            f"to {SATURATION_T_C[-1]:g} °C. IAPWS-95 by python3-iapws {IAPWS_VERSION}.")
    return "\n".join([
        BEGIN,
        region_table(dev, region_list),
        "",
        saturation_table(ours_sat, theirs_sat),
        "",
        textwrap.fill(note, width=76, break_on_hyphens=False),
        END,
    ])


def write_readme(text: str, begin: str = BEGIN, end: str = END) -> None:
    readme = README.read_text(encoding="utf-8")
    pattern = re.compile(re.escape(begin) + ".*?" + re.escape(end), re.S)
    if not pattern.search(readme):
        sys.exit(f"README.md has no {begin} … {end} section to rewrite")
    README.write_text(pattern.sub(lambda _: text, readme, count=1), encoding="utf-8")


# --- Above 190 bar ----------------------------------------------------------------------


def make_high_grid() -> Grid:
    steps = np.arange(0.0, T_LAST_C + T_STEP_C / 2, T_STEP_C)
    steps[0] = T_FIRST_C
    fine = np.arange(CRITICAL_REGION_C[0], CRITICAL_REGION_C[1] + 0.5, 1.0)
    temperatures = np.unique(np.concatenate([steps, fine]))
    p_all, t_all, sat_all = [], [], []
    for p in HIGH_PRESSURES_BAR:
        line = aqualis.state(p=p, T=T_LAST_C).sat
        p_all.append(np.full(temperatures.size, p))
        t_all.append(temperatures)
        sat_all.append(np.full(temperatures.size, line.T if line else np.nan))
    return Grid(np.concatenate(p_all), np.concatenate(t_all), np.concatenate(sat_all))


def iapws_high_saturation(p_bar: float) -> float:
    """IAPWS-95's saturation temperature, where it has one (below its critical
    pressure, 220.64 bar)."""
    try:
        return IAPWS95(P=p_bar / 10.0, x=0.0).T - KELVIN
    except Exception:
        return np.nan


def high_comparison(h0_ours: float, s0_ours: float, h0_theirs: float, s0_theirs: float):
    grid = make_high_grid()
    table = aqualis.states(p=grid.p, T=grid.T, errors="raise")
    ours = {key: np.asarray(table[key], dtype=float) for key in RELATIVE + ABSOLUTE}
    ours["h"] = ours["h"] - h0_ours
    ours["s"] = ours["s"] - s0_ours
    with ProcessPoolExecutor(max_workers=worker_count()) as pool:
        states = np.array(list(pool.map(iapws_state, grid.p, grid.T, table["rho"], chunksize=16)))
        t_sat = dict(zip(HIGH_PRESSURES_BAR, pool.map(iapws_high_saturation, HIGH_PRESSURES_BAR)))
    theirs = dict(zip(("v", "h", "s", "cp", "cv", "w"), states.T))
    theirs["h"] = theirs["h"] - h0_theirs
    theirs["s"] = theirs["s"] - s0_theirs
    # Below the critical pressure, only states both formulations put on the
    # same side of their saturation lines.
    liquid = np.asarray(table["region"]) == 1
    theirs_liquid = grid.T < np.array([t_sat[p] if np.isfinite(t_sat[p]) else np.inf
                                       for p in grid.p])
    compared = (grid.p > CRITICAL_PRESSURE_BAR) | (liquid == theirs_liquid)
    return grid, deviations(ours, theirs), compared


def high_table(grid: Grid, dev: dict, compared: np.ndarray) -> str:
    lines = ["| Pressure (bar) | Temperature (°C) | States | " +
             " | ".join(HEADINGS[k] for k in HIGH_KEYS) + " |",
             "|---|---|---:|" + "---:|" * len(HIGH_KEYS)]
    for i, (p0, p1) in enumerate(HIGH_P_BANDS):
        in_p = (grid.p > p0) & (grid.p <= p1) if i else (grid.p > p0) & (grid.p < p1)
        for t0, t1 in HIGH_T_BANDS:
            mask = in_p & (grid.T >= t0) & (grid.T < t1 if t1 < T_LAST_C else grid.T <= t1)
            mask &= compared
            if not mask.any():
                continue
            cells = [f"{number(np.median(np.abs(dev[k][mask])))} / "
                     f"{number(np.max(np.abs(dev[k][mask])))}" for k in HIGH_KEYS]
            lines.append(f"| {p0:g}–{p1:g} | {t0:g}–{t1:g} | {int(mask.sum())} | " +
                         " | ".join(cells) + " |")
    return "\n".join(lines)


def high_section(grid: Grid, dev: dict, compared: np.ndarray) -> str:
    pressures = ", ".join(f"{p:g}" for p in HIGH_PRESSURES_BAR)
    left_out = int((~compared).sum())
    between = (f"; {left_out} states that lie between the two saturation lines are left out"
               if left_out else "")
    note = (f"Each cell is the median / the maximum of |AQUALIS − IAPWS-95|, relative for v, "
            f"cp and w, h from each formulation's saturated liquid at 0.01 °C. The grid: "
            f"{pressures} bar, each at {T_FIRST_C:g}, {T_STEP_C:g}, {2 * T_STEP_C:g} … "
            f"{T_LAST_C:g} °C and every kelvin from {CRITICAL_REGION_C[0]:g} to "
            f"{CRITICAL_REGION_C[1]:g} °C ({int(compared.sum())} states{between}). "
            f"IAPWS-95 by python3-iapws {IAPWS_VERSION}.")
    return "\n".join([HIGH_BEGIN, high_table(grid, dev, compared), "",
                      textwrap.fill(note, width=76, break_on_hyphens=False), HIGH_END])


# --- The picture ------------------------------------------------------------------------


def draw(grid: Grid, dev: dict, liquid: np.ndarray, compared: np.ndarray) -> None:
    panels = (("v", "v, relative (%)"),
              ("h", "h (kJ/kg), each from its saturated liquid at 0.01 °C"),
              ("cp", "cp, relative (%)"),
              ("w", "speed of sound w, relative (%)"))
    colours = plt.cm.viridis(np.linspace(0.0, 0.9, len(PRESSURES_BAR)))
    figure, axes = plt.subplots(2, 2, figsize=(11, 7.5), sharex=True)
    for ax, (key, label) in zip(axes.flat, panels):
        for p, colour in zip(PRESSURES_BAR, colours):
            for phase in (liquid, ~liquid):
                at = (grid.p == p) & phase & compared
                order = np.argsort(grid.T[at])
                ax.plot(grid.T[at][order], dev[key][at][order], color=colour, lw=1.2,
                        label=f"{p:g} bar" if phase is liquid else None)
        ax.axhline(0.0, color="0.4", lw=0.6)
        ax.set_title(label, fontsize=11)
        ax.grid(True, color="0.9")
        ax.set_xlim(0, T_LAST_C)
    for ax in axes[1]:
        ax.set_xlabel("temperature (°C)")
    figure.suptitle("AQUALIS (1969 formulation) − IAPWS-95, along isobars", fontsize=13)
    figure.tight_layout(rect=(0.0, 0.0, 0.85, 1.0))
    handles, labels = axes[0, 0].get_legend_handles_labels()
    figure.legend(handles, labels, loc="center left", bbox_to_anchor=(0.86, 0.5),
                  title="pressure", frameon=False)
    PICTURE.parent.mkdir(exist_ok=True)
    figure.savefig(PICTURE, dpi=100, metadata={"Software": None})
    plt.close(figure)


def main() -> None:
    check_identities()
    grid = make_grid()
    ours, ours_sat, region, rho = aqualis_values(grid)
    theirs, theirs_sat, iapws_t_sat = reference_values(grid, rho)
    high_grid, high_dev, high_compared = high_comparison(*zero_states())
    high_text = high_section(high_grid, high_dev, high_compared)
    write_readme(high_text, HIGH_BEGIN, HIGH_END)
    liquid = region == 1
    compared = same_side(grid, liquid, iapws_t_sat)
    dev = deviations(ours, theirs)
    region_list = [(name, mask & compared) for name, mask in regions(grid, liquid)]
    text = section(grid, dev, region_list, ours_sat, theirs_sat, int((~compared).sum()))
    write_readme(text)
    draw(grid, dev, liquid, compared)
    print(text)
    print()
    print(by_pressure(grid, dev, region_list))
    print()
    print(high_text)
    print(f"\nwrote {README.relative_to(ROOT)} and {PICTURE.relative_to(ROOT)}")


if __name__ == "__main__":
    main()
