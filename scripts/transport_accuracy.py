# SPDX-License-Identifier: GPL-3.0-or-later
"""How far AQUALIS's transport properties lie from those of IAPWS-95 states.

    make transport-accuracy

builds the Python package and runs this script from the repository root
(by hand: PYTHONPATH=build/python /usr/bin/python3 scripts/transport_accuracy.py).
It needs numpy and Debian's python3-iapws, and no network.

AQUALIS evaluates the IAPWS transport formulations (viscosity 2008, thermal
conductivity 2011, surface tension 2014) at the 1969 formulation's density,
with the critical enhancements' cp, cv and (d rho/d p)_T from the 1969
equation. The reference here is the same formulations as python3-iapws
evaluates them on IAPWS-95 at the same pressure and temperature: its
density, and its cp, cv and (d rho/d p)_T at that density, at T and at
T_R = 970.644 K. What differs is the equation of state alone (test_state_transport
shows that the formulas agree to 1e-13 given the same inputs).

On the grid of scripts/accuracy.py (the same regions) it summarises the
relative deviation AQUALIS - IAPWS-95 of mu, k, nu and Pr, and along the
saturation line the surface tension at the same pressure, whose saturation
temperatures differ. It writes the tables between the markers of the
README's transport section and to its standard output.
"""

from __future__ import annotations

import textwrap
from concurrent.futures import ProcessPoolExecutor
from types import SimpleNamespace

import numpy as np
from iapws import __version__ as IAPWS_VERSION
from iapws._iapws import _Tension

import accuracy
import aqualis
from accuracy import KELVIN, PRESSURES_BAR, iapws_at, iapws_state, kelvin, number, water

BEGIN, END = "<!-- transport-accuracy:begin -->", "<!-- transport-accuracy:end -->"
KEYS = ("mu", "k", "nu", "Pr")
HEADINGS = {"mu": "μ (%)", "k": "λ (%)", "nu": "ν (%)", "Pr": "Pr (%)"}
# The window's units of the package: uPa s and mW/(m K).
MICRO, MILLI = 1e-6, 1e-3
# Where the two formulations extrapolate.
EXTRAPOLATED_C = 900.0


def iapws_transport(p_bar: float, t_c: float, rho_start: float) -> tuple:
    """mu (Pa s), k (W/(m K)), nu (m2/s) and Pr of IAPWS-95 at p and T, by the
    library's own transport functions given its own derivatives there."""
    rho = 1.0 / iapws_state(p_bar, t_c, rho_start)[0]
    t_k = kelvin(t_c)
    state = iapws_at(rho, t_k)
    fase = SimpleNamespace(drhodP_T=1.0 / state["dp_drho"], cp=state["cp"],
                           cp_cv=state["cp"] / state["cv"])
    fase.mu = water()._visco(rho, t_k, fase)
    k = water()._thermo(rho, t_k, fase)
    return fase.mu, k, fase.mu / rho, fase.mu * state["cp"] * 1e3 / k


def deviations(grid, rho_start) -> dict:
    ours = aqualis.states(p=grid.p, T=grid.T, errors="raise")
    with ProcessPoolExecutor(max_workers=accuracy.worker_count()) as pool:
        theirs = np.array(list(pool.map(iapws_transport, grid.p, grid.T, rho_start,
                                        chunksize=16))).T
    scale = {"mu": MICRO, "k": MILLI, "nu": MICRO, "Pr": 1.0}
    return {key: 100.0 * (np.asarray(ours[key], dtype=float) * scale[key] / theirs[i] - 1.0)
            for i, key in enumerate(KEYS)}


def surface_tension_deviation(p_triple: float) -> tuple:
    """sigma on each formulation's saturation line at the grid's pressures
    that have a liquid in both, relative, percent."""
    pressures = np.array([p for p in PRESSURES_BAR if p > p_triple])
    ours = aqualis.states(p=pressures, x=0, errors="raise")
    t_sat = [accuracy.iapws_saturation_temperature(p, p_triple) for p in pressures]
    theirs = np.array([_Tension(t + KELVIN) * 1e3 for t in t_sat])
    return 100.0 * (np.asarray(ours["sat.sigma"], dtype=float) / theirs - 1.0), pressures


def region_list(grid, liquid, compared):
    out = [(name, mask & compared) for name, mask in accuracy.regions(grid, liquid)]
    out.append((f"Of which above {EXTRAPOLATED_C:g} °C, extrapolated",
                (grid.T > EXTRAPOLATED_C) & compared))
    return out


def section(grid, dev, regions, sigma, sigma_pressures, left_out: int) -> str:
    size = np.abs(sigma)
    pressures = ", ".join(f"{p:g}" for p in sigma_pressures)
    between = f", {left_out} between the two saturation lines left out" if left_out else ""
    note = (f"Each cell is the median / the maximum of |AQUALIS − IAPWS-95| / IAPWS-95 at "
            f"the same pressure and temperature, on the grid of the accuracy section "
            f"({grid.p.size} states{between}). "
            f"The surface tension of the saturated liquid at the same pressure ({pressures} "
            f"bar) differs by {number(np.median(size))} % (median), {number(size.max())} % "
            f"at most, as the saturation temperatures do. IAPWS-95 and the transport "
            f"formulations by python3-iapws {IAPWS_VERSION}.")
    return "\n".join([BEGIN, accuracy.region_table(dev, regions, KEYS, HEADINGS), "",
                      textwrap.fill(note, width=76, break_on_hyphens=False), END])


def main() -> None:
    accuracy.check_identities()
    grid = accuracy.make_grid()
    states = aqualis.states(p=grid.p, T=grid.T, errors="raise")
    rho, liquid = np.asarray(states["rho"], dtype=float), np.asarray(states["region"]) == 1
    dev = deviations(grid, rho)
    p_triple = accuracy.iapws_saturation(accuracy.TRIPLE_POINT_C)[0]  # IAPWS-95's, bar
    iapws_t_sat = {p: accuracy.iapws_saturation_temperature(p, p_triple) for p in PRESSURES_BAR}
    compared = accuracy.same_side(grid, liquid, iapws_t_sat)
    sigma, sigma_pressures = surface_tension_deviation(p_triple)
    text = section(grid, dev, region_list(grid, liquid, compared), sigma, sigma_pressures,
                   int((~compared).sum()))
    accuracy.write_readme(text, BEGIN, END)
    print(text)


if __name__ == "__main__":
    main()
