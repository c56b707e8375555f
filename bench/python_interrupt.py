#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""How soon Ctrl-C stops a long aqualis.states() loop: a child Python
solves 3 million states; a SIGINT a second in, and the time until its
KeyboardInterrupt arrives (the workers stopped and the arrays freed).
Medians of five runs, on one worker and on two.

    PYTHONPATH=build/python python3 bench/python_interrupt.py
"""
import os
import signal
import statistics
import subprocess
import sys
import time

CHILD = r'''
import sys, time, numpy as np, aqualis
print("ready", flush=True)
try:
    aqualis.states(p=np.full(3_000_000, 80.0), T=480, workers=int(sys.argv[1]))
    print("finished", flush=True)
except KeyboardInterrupt:
    print(time.monotonic(), flush=True)
'''


def latency(workers, env=None):
    """Seconds from the SIGINT to the child's KeyboardInterrupt (the tests
    use it too). Raises RuntimeError if the child finished instead."""
    child = subprocess.Popen([sys.executable, "-c", CHILD, str(workers)],
                             env=env or os.environ, stdout=subprocess.PIPE, text=True)
    try:
        if child.stdout.readline() != "ready\n":
            raise RuntimeError("the child did not start")
        time.sleep(1)
        sent = time.monotonic()
        child.send_signal(signal.SIGINT)
        said = child.stdout.readline()
        child.wait(timeout=120)
    finally:
        child.kill()
    if child.returncode != 0 or said == "finished\n":
        raise RuntimeError(f"the child said {said!r} and ended with {child.returncode}")
    return float(said) - sent


if __name__ == "__main__":
    for workers in (1, 2):
        times = [latency(workers) for _ in range(5)]
        print(f"workers={workers}: KeyboardInterrupt {statistics.median(times) * 1000:.0f} ms "
              f"after SIGINT (median of 5; {min(times) * 1000:.0f} to {max(times) * 1000:.0f} ms)")
