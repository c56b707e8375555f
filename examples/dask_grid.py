#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A large grid of states as a Dask array, on a dask.distributed cluster:
each block of pressures and temperatures is one aqualis.states() call on
one of the cluster's workers. Here the cluster is a LocalCluster of worker
processes; on a real cluster, give its scheduler's address.

    python3 examples/dask_grid.py [--size N] [--chunk N] [--workers K]
                                  [--scheduler tcp://host:8786]

It checks that the grid is the same, to the bit, as one states() call.
"""
import argparse
import time

import dask.array as da
import numpy as np
from dask.distributed import Client, LocalCluster

import aqualis


def enthalpy_block(p, T):
    """The enthalpy (kJ/kg) of a block of states; NaN where none is."""
    return aqualis.states(p=p, T=T, workers=1)["h"]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--size", type=int, default=1000, help="pressures and temperatures")
    parser.add_argument("--chunk", type=int, default=250, help="block size")
    parser.add_argument("--workers", type=int, default=2, help="local worker processes")
    parser.add_argument("--scheduler", help="a scheduler's address instead of a local cluster")
    args = parser.parse_args()

    pressures = np.geomspace(0.006109, 190, args.size)   # bar
    temperatures = np.linspace(0.01, 1300, args.size)     # degC
    P, T = np.meshgrid(pressures, temperatures, indexing="ij")

    if args.scheduler:
        client = Client(args.scheduler)
    else:
        cluster = LocalCluster(n_workers=args.workers, threads_per_worker=1, processes=True,
                               dashboard_address=None)
        client = Client(cluster)
    with client:
        p = da.from_array(P, chunks=args.chunk)
        t = da.from_array(T, chunks=args.chunk)
        start = time.perf_counter()
        h = da.map_blocks(enthalpy_block, p, t, dtype=np.float64).compute()
        elapsed = time.perf_counter() - start

    direct = aqualis.states(p=P, T=T)["h"]
    same = np.array_equal(h, direct, equal_nan=True)
    print(f"{h.size} states in {elapsed:.2f} s on the cluster; "
          f"{'the same' if same else 'NOT the same'} as one states() call")
    if not same:
        raise SystemExit(1)


if __name__ == "__main__":
    main()
