#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""aqualis.states() over p-T states with every column against
props=["v", "h", "s"]: 100,000 random states to 1000 bar, and a grid of
1,000 pressures to 190 bar by 100 temperatures, its elements in the order
of the pressures and shuffled. Medians of five runs, on one worker and on
two; the ratios are between cases of the same run.

    PYTHONPATH=build/python python3 bench/python_props.py
"""
import statistics
import time

import numpy as np

import aqualis

REPEAT = 5


def median_seconds(run):
    times = []
    for _ in range(REPEAT):
        start = time.perf_counter()
        run()
        times.append(time.perf_counter() - start)
    return statistics.median(times)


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
    for workers in (1, 2):
        print(f"workers={workers}, seconds")
        for name, (p, T) in cases.items():
            whole = median_seconds(lambda: aqualis.states(p=p, T=T, workers=workers))
            vhs = median_seconds(
                lambda: aqualis.states(p=p, T=T, workers=workers, props=["v", "h", "s"]))
            print(f"  {name:31s} every column {whole:.3f}   props v,h,s {vhs:.3f}"
                  f"   (x{whole / vhs:.2f})")


if __name__ == "__main__":
    main()
