# SPDX-License-Identifier: GPL-3.0-or-later
# states() at the limits of the machine, run in a child Python as a user
# meets them: more workers than the system lets start, Ctrl-C in a long
# loop, arrays larger than the memory; and the default workers follow the
# cores the process may run on.
import os
import re
import shutil
import subprocess
import sys

import numpy as np
import pytest

import aqualis

# The package as this test imports it.
ENV = dict(os.environ,
           PYTHONPATH=os.path.dirname(os.path.dirname(os.path.abspath(aqualis.__file__))))


def python(code, *args, prefix=(), **options):
    return subprocess.run([*prefix, sys.executable, "-c", code, *args], env=ENV,
                          capture_output=True, text=True, timeout=600, **options)


def limited(nproc):
    """prlimit with a limit of processes and threads (the superuser, whom the
    limit does not hold, becomes nobody)."""
    if not shutil.which("prlimit"):
        pytest.skip("no prlimit")
    prefix = ["prlimit", f"--nproc={nproc}"]
    if os.geteuid() == 0:
        if not shutil.which("setpriv"):
            pytest.skip("no setpriv")
        prefix = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"] + prefix
    return prefix


def test_more_workers_than_the_system_lets_start_give_the_same_arrays():
    code = ("import aqualis, numpy as np, sys\n"
            "p = np.geomspace(0.01, 190, 20000)\n"
            "r = aqualis.states(p=p, T=480, workers=int(sys.argv[1]))\n"
            "one = aqualis.states(p=p, T=480, workers=1)\n"
            "print(all(np.array_equal(r[k], one[k], equal_nan=r[k].dtype.kind == 'f')"
            " for k in r))\n")
    for workers in ("400", str(aqualis.MOST_WORKERS)):
        done = python(code, workers, prefix=limited(12))
        if done.returncode == 126 or "Permission denied" in done.stderr:
            pytest.skip("the package cannot be read under another user here")
        assert (done.returncode, done.stdout, done.stderr) == (0, "True\n", "")
    refused = python("import aqualis; aqualis.states(p=80, T=480, workers=10**6)")
    assert refused.returncode == 1
    assert refused.stderr.strip().endswith(
        "ValueError: workers needs a number of threads from 1 to 1024, not 1000000")


@pytest.mark.parametrize("workers", [1, 2])
def test_ctrl_c_stops_a_long_loop(workers, source):
    # A child solves 3 million states, which take half a minute or more; a
    # SIGINT a second in raises KeyboardInterrupt at once (the benchmark
    # measures how soon).
    sys.path.insert(0, str(source / "bench"))
    try:
        import python_interrupt
    finally:
        sys.path.pop(0)
    assert python_interrupt.latency(workers, env=ENV) < 10


def test_arrays_larger_than_the_memory_are_refused_before_they_are_made():
    # About 170 GB of arrays, more than any machine that runs these tests
    # has; under a limit of 2 GB of address space the refusal comes before
    # any of it is taken.
    code = ("import aqualis, numpy as np\n"
            "try:\n"
            "    aqualis.states(p=np.linspace(1, 190, 20000)[:, None],"
            " T=np.linspace(1, 1300, 20000))\n"
            "except MemoryError as e:\n"
            "    print(e)\n")
    prefix = ["prlimit", "--as=2000000000"] if shutil.which("prlimit") else []
    done = python(code, prefix=prefix)
    assert done.returncode == 0, done.stderr
    message = done.stdout.strip()
    assert re.match(r"states\(\) would need [0-9.]+ GB for 400,000,000 states \([0-9]+ arrays, ",
                    message), message
    assert "ask for the columns you need with props=[...], or compute the arrays in chunks" in message


def test_the_memory_limit_is_what_the_system_has_available(monkeypatch):
    grid = {"p": np.linspace(1, 190, 100)[:, None], "T": np.linspace(1, 1300, 100)}
    every = aqualis.states(**grid)
    needed = sum(a.nbytes for a in every.values())  # the arrays themselves, less than it takes
    monkeypatch.setattr(aqualis, "_available_memory", lambda: float(needed) / 2)
    with pytest.raises(MemoryError, match="10,000 states"):
        aqualis.states(**grid)
    assert list(aqualis.states(**grid, props=["h"])) == ["h", "ok", "error", "code"]


def threads_while(code, cores):
    """The most threads the child starts beyond the one that runs `code`,
    with the cores it may run on narrowed to `cores`."""
    watcher = (
        "import os, threading, time, numpy as np, aqualis\n"
        f"os.sched_setaffinity(0, {cores!r})\n"
        "before = len(os.listdir('/proc/self/task'))\n"
        f"run = threading.Thread(target=lambda: {code})\n"
        "run.start()\n"
        "most = before + 1\n"
        "while run.is_alive():\n"
        "    most = max(most, len(os.listdir('/proc/self/task')))\n"
        "    time.sleep(0.002)\n"
        "print(most - before - 1)\n")
    done = python(watcher)
    assert done.returncode == 0, done.stderr
    return int(done.stdout)


@pytest.mark.skipif(not hasattr(os, "sched_setaffinity") or len(os.sched_getaffinity(0)) < 2,
                    reason="needs two cores to narrow")
def test_workers_default_to_the_cores_the_process_may_run_on():
    loop = "aqualis.states(p=np.full(200000, 80.0), T=480)"
    assert threads_while(loop, {0}) == 0  # one core: the calling thread alone
    assert threads_while(loop, {0, 1}) == 2
