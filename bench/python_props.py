#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""aqualis.states() over p-T states with every column against
props=["v", "h", "s"]: 100,000 random states to 1000 bar, and a grid of
1,000 pressures to 190 bar by 100 temperatures, its elements in the order
of the pressures and shuffled. Medians of five runs, on one worker and on
two, the cases taken in turn; the ratios are between cases of the same
run.

    PYTHONPATH=build/python python3 bench/python_props.py
"""
import statistics
import time

import numpy as np

import aqualis

REPEAT = 5


def medians(runs):
    """The median wall time of each of `runs` (name: callable), REPEAT runs
    each, the runs taken in turn in each round, so that a machine shared with
    others slows them alike."""
    times = {name: [] for name in runs}
    for _ in range(REPEAT):
        for name, run in runs.items():
            start = time.perf_counter()
            run()
            times[name].append(time.perf_counter() - start)
    return {name: statistics.median(t) for name, t in times.items()}


def main():
    rng = np.random.default_rng(26)
    random_p = 0.006109 * (1000 / 0.006109) ** rng.random(100_000)
    random_T = 0.01 + 1299.99 * rng.random(100_000)
    pressures = 0.006109 * (190 / 0.006109) ** rng.random(1000)
    grid_p = np.repeat(pressures, 100)
    grid_T = 0.01 + 1299.99 * rng.random(grid_p.size)
    order = rng.permutation(grid_p.size)
    cases = {
        "random states": (random_p, random_T),
        "grid, in runs of one pressure": (grid_p, grid_T),
        "grid, shuffled": (grid_p[order], grid_T[order]),
    }
    runs = {}
    for workers in (1, 2):
        for name, (p, T) in cases.items():
            for props in (None, ["v", "h", "s"]):
                runs[workers, name, props is None] = (
                    lambda p=p, T=T, w=workers, props=props:
                    aqualis.states(p=p, T=T, workers=w, props=props))
    took = medians(runs)
    for workers in (1, 2):
        print(f"workers={workers}, seconds")
        for name in cases:
            whole, vhs = took[workers, name, True], took[workers, name, False]
            print(f"  {name:31s} every column {whole:.3f}   props v,h,s {vhs:.3f}"
                  f"   (x{whole / vhs:.2f})")


if __name__ == "__main__":
    main()
