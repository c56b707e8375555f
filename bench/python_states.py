#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The Python package's throughput: aqualis.states() over 100,000 p-T states
against the C++ request loop on the same states (bench/request_loop), on
one thread and on two, and beside them the time per state of the iapws
package (Debian's python3-iapws, the IAPWS-97 formulation) on some of the
same states, as users will compare. Medians of five runs.

    PYTHONPATH=build/python python3 bench/python_states.py [BUILD] [--against FOLDER]...

--against FOLDER times, in the same run, the package found in FOLDER too
(for example a virtual environment's site-packages, where pip built it),
each package in processes of its own, their runs taken in turn, so that
builds of the module are compared on the same machine at the same time.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

import numpy as np

import aqualis

N = 100_000
REPEAT = 5


def the_states():
    rng = np.random.default_rng(97)
    p = np.exp(rng.uniform(np.log(0.006109), np.log(190), N))  # bar
    T = rng.uniform(0.01, 1300, N)                              # degC
    return p, T


def median_seconds(run, repeat=REPEAT):
    times = []
    for _ in range(repeat):
        start = time.perf_counter()
        run()
        times.append(time.perf_counter() - start)
    return statistics.median(times)


# One timing of states() on one worker, by the package a child imports.
CHILD = r'''
import sys, time
sys.path.insert(0, sys.argv[1])
sys.path.insert(1, sys.argv[2])
import python_states, aqualis
p, T = python_states.the_states()
aqualis.states(p=p[:1000], T=T[:1000], workers=1)
start = time.perf_counter()
aqualis.states(p=p, T=T, workers=1)
print(time.perf_counter() - start, aqualis.__file__)
'''


def one_worker_in_turn(folders):
    """ns per state of states(workers=1) for the package in each folder: the
    median of REPEAT runs, each in a fresh process, the folders in turn."""
    times = {folder: [] for folder in folders}
    env = dict(os.environ)
    env.pop("PYTHONPATH", None)
    here = os.path.dirname(os.path.abspath(__file__))
    for _ in range(REPEAT):
        for folder in folders:
            said = subprocess.run([sys.executable, "-c", CHILD, folder, here], env=env,
                                  capture_output=True, text=True, check=True).stdout.split()
            if not os.path.abspath(said[1]).startswith(os.path.abspath(folder)):
                raise SystemExit(f"{folder} has no aqualis package ({said[1]} was imported)")
            times[folder].append(float(said[0]))
    return {folder: statistics.median(t) / N * 1e9 for folder, t in times.items()}


def request_loop_ns(build, p, T):
    with tempfile.NamedTemporaryFile(suffix=".bin", delete=False) as f:
        np.column_stack([p, T]).astype(np.float64).tofile(f)
        pairs_file = f.name
    try:
        loop = subprocess.run([os.path.join(build, "bench", "request_loop"), "0", pairs_file],
                              capture_output=True, text=True, check=True).stdout.strip()
    finally:
        os.unlink(pairs_file)
    return float(loop.split()[0]), loop


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build", nargs="?", default="build")
    parser.add_argument("--against", metavar="FOLDER", action="append", default=[])
    args = parser.parse_args()
    p, T = the_states()
    loop_ns, loop = request_loop_ns(args.build, p, T)
    print(f"C++ request loop:           {loop_ns:8.0f} ns per state  ({loop})")

    if args.against:
        ours = os.path.dirname(os.path.dirname(os.path.abspath(aqualis.__file__)))
        ns = one_worker_in_turn([ours] + args.against)
        print("states(), workers=1, in processes of their own, in turn:")
        for folder in [ours] + args.against:
            print(f"  {ns[folder]:8.0f} ns per state  ({ns[folder] / loop_ns:.3f} x the loop, "
                  f"{ns[folder] / ns[ours]:.3f} x this build)  {folder}")

    one = median_seconds(lambda: aqualis.states(p=p, T=T, workers=1)) / N * 1e9
    two = median_seconds(lambda: aqualis.states(p=p, T=T, workers=2)) / N * 1e9
    print(f"states(), workers=1:        {one:8.0f} ns per state  ({one / loop_ns:.3f} x the loop)")
    print(f"states(), workers=2:        {two:8.0f} ns per state  ({one / two:.2f} x faster than 1)")

    try:
        from iapws import IAPWS97
    except ImportError:
        print("iapws: not installed (python3-iapws)")
        return
    m = 2000  # of the same states: a pure-Python formulation, much slower

    def iapws():
        for i in range(m):
            IAPWS97(P=p[i] / 10, T=T[i] + 273.15).h
    ns = median_seconds(iapws) / m * 1e9
    print(f"iapws IAPWS97(P, T):        {ns:8.0f} ns per state  (on {m} of the states; "
          f"{ns / one:.0f} x states())")


if __name__ == "__main__":
    main()
