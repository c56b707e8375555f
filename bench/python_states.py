#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The Python package's throughput: aqualis.states() over 100,000 p-T states
against the C++ request loop on the same states (bench/request_loop), on
one thread and on two, and beside them the time per state of the iapws
package (Debian's python3-iapws, the IAPWS-97 formulation) on some of the
same states, as users will compare. Medians of five runs.

    PYTHONPATH=build/python python3 bench/python_states.py [BUILD]
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

import numpy as np

import aqualis

build = sys.argv[1] if len(sys.argv) > 1 else "build"
rng = np.random.default_rng(97)
n = 100_000
p = np.exp(rng.uniform(np.log(0.006109), np.log(190), n))  # bar
T = rng.uniform(0.01, 1300, n)                              # degC


def median_seconds(run, repeat=5):
    times = []
    for _ in range(repeat):
        start = time.perf_counter()
        run()
        times.append(time.perf_counter() - start)
    return statistics.median(times)


with tempfile.NamedTemporaryFile(suffix=".bin", delete=False) as f:
    np.column_stack([p, T]).astype(np.float64).tofile(f)
    pairs_file = f.name
try:
    loop = subprocess.run([os.path.join(build, "bench", "request_loop"), "0", pairs_file],
                          capture_output=True, text=True, check=True).stdout.strip()
finally:
    os.unlink(pairs_file)
loop_ns = float(loop.split()[0])

one = median_seconds(lambda: aqualis.states(p=p, T=T, workers=1)) / n * 1e9
two = median_seconds(lambda: aqualis.states(p=p, T=T, workers=2)) / n * 1e9
print(f"C++ request loop:           {loop_ns:8.0f} ns per state  ({loop})")
print(f"states(), workers=1:        {one:8.0f} ns per state  ({one / loop_ns:.3f} x the loop)")
print(f"states(), workers=2:        {two:8.0f} ns per state  ({one / two:.2f} x faster than 1)")

try:
    from iapws import IAPWS97
except ImportError:
    print("iapws: not installed (python3-iapws)")
else:
    m = 2000  # of the same states: a pure-Python formulation, much slower
    def iapws():
        for i in range(m):
            IAPWS97(P=p[i] / 10, T=T[i] + 273.15).h
    ns = median_seconds(iapws) / m * 1e9
    print(f"iapws IAPWS97(P, T):        {ns:8.0f} ns per state  (on {m} of the states; "
          f"{ns / one:.0f} x states())")
