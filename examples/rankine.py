#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A simple Rankine cycle: saturated liquid from the condenser, an ideal
pump to the boiler's pressure, the boiler to the turbine's inlet
temperature, an ideal turbine back to the condenser's pressure.

    python3 examples/rankine.py [--boiler BAR] [--condenser BAR] [--inlet DEGC]
"""
import argparse

import aqualis


def cycle(boiler: float, condenser: float, inlet: float):
    """The four states, and the cycle's work, heat and efficiency (kJ/kg)."""
    s1 = aqualis.state(p=condenser, x=0)        # saturated liquid leaving the condenser
    s2 = aqualis.state(p=boiler, s=s1.s)        # after the ideal (isentropic) pump
    s3 = aqualis.state(p=boiler, T=inlet)       # the turbine's inlet
    s4 = aqualis.state(p=condenser, s=s3.s)     # after the ideal turbine
    pump = s2.h - s1.h
    turbine = s3.h - s4.h
    heat = s3.h - s2.h
    return [s1, s2, s3, s4], {
        "pump work": pump,
        "turbine work": turbine,
        "net work": turbine - pump,
        "heat supplied": heat,
        "heat rejected": s4.h - s1.h,
        "efficiency": (turbine - pump) / heat,
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--boiler", type=float, default=80, help="boiler pressure, bar")
    parser.add_argument("--condenser", type=float, default=0.08, help="condenser pressure, bar")
    parser.add_argument("--inlet", type=float, default=480, help="turbine inlet temperature, degC")
    args = parser.parse_args()
    states, figures = cycle(args.boiler, args.condenser, args.inlet)
    print(f"{'state':>5} {'p (bar)':>10} {'T (degC)':>10} {'h (kJ/kg)':>10} "
          f"{'s (kJ/(kg K))':>14} {'x':>8}  region")
    for n, s in enumerate(states, 1):
        print(f"{n:>5} {s.p:>10.4g} {s.T:>10.2f} {s.h:>10.2f} {s.s:>14.4f} {s.x:>8.4f}  "
              f"{s.region_name}")
    for name, value in figures.items():
        unit = "" if name == "efficiency" else " kJ/kg"
        print(f"{name:>14}: {value:.4f}{unit}")


if __name__ == "__main__":
    main()
