#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the requests of the regression table (requests.tsv, batch.in, statefromvt.tsv).

The table guards what the program answers today: every later build must
give the same answers to the bit (tests/test_regression.cpp). The requests
are drawn with a fixed seed, so running this again writes the same files;
only the answers come from a build (scripts/regression-answers.sh).

requests.tsv: one request a line, the decimal separator then the six box
texts (Opcao, Ep, ET, Eh, Es, ETit), tab-separated.
batch.in: the point-separated ones as the command-line tool's batch input.
statefromvt.tsv: one (v, t) pair a line, as exact hexadecimal doubles.
"""
import math
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))
rng = random.Random(19691)

P_LOW, P_HIGH = 0.006109, 190.0  # bar


def log_pressure():
    return math.exp(rng.uniform(math.log(P_LOW), math.log(P_HIGH)))


def number(x, digits):
    """A number as a user types it: fixed or exponent notation."""
    if rng.random() < 0.15:
        return "%.*E" % (digits - 1, x)
    return "%.*g" % (digits, x)


def good_requests():
    out = []
    for _ in range(600):  # pressure and temperature, over and a little beyond the range
        out.append(("1", number(log_pressure(), rng.choice([3, 6, 10])),
                    number(rng.uniform(-10, 1320), rng.choice([4, 7, 12])), "0", "0", "0"))
    for _ in range(550):  # pressure and enthalpy: liquid, two-phase, superheated, beyond
        out.append(("2", number(log_pressure(), rng.choice([3, 6, 10])), "0",
                    number(rng.uniform(-40, 5000), rng.choice([4, 7, 12])), "0", "0"))
    for _ in range(550):  # pressure and entropy
        out.append(("3", number(log_pressure(), rng.choice([3, 6, 10])), "0", "0",
                    number(rng.uniform(-0.1, 10.0), rng.choice([4, 7, 12])), "0"))
    for _ in range(300):  # pressure and quality
        q = rng.choice([0, 1, 0.5, rng.random(), rng.random()])
        out.append(("4", number(log_pressure(), rng.choice([3, 6, 10])), "0", "0", "0",
                    number(q, rng.choice([3, 8]))))
    # The window's own cases: the start values, a state read back from its
    # texts, both limits, the bounds of the pressure range.
    out += [
        ("1", "80.0", "480.0", "0", "0", "0"),
        ("1", "    8.0000E+001", "    4.8000E+002", "    3.3483E+003", "    6.6585E+000",
         "    1.4096E+000"),
        ("2", "    8.0000E+001", "    4.8000E+002", "    3.3483E+003", "    6.6585E+000",
         "    1.4096E+000"),
        ("3", "    8.0000E+001", "    4.8000E+002", "    3.3483E+003", "    6.6585E+000",
         "    1.4096E+000"),
        ("1", "250", "480", "0", "0", "0"),
        ("1", "80", "1500", "0", "0", "0"),
        ("1", "0.006109", "-10", "0", "0", "0"),
        ("1", "190", "374.136", "0", "0", "0"),
        ("4", "0.006109", "0", "0", "0", "0.5"),
        ("4", "190", "0", "0", "0", "1"),
        ("1", "1.01325", "25", "0", "0", "0"),
        ("3", "80", "0", "0", "6.5", "0"),
        ("2", "80", "0", "500", "0", "0"),
        ("1", "80", "-200", "0", "0", "0"),
        ("1", "80", "-273.15", "0", "0", "0"),
        ("2", "10", "0", "7000", "0", "0"),
        (" 2", "80", "480", "3000", "0", "0"),
        ("$1", "80", "480", "0", "0", "0"),
        ("1", "80", "480", "1E-400", "4E-320", "0"),
        ("1", "1E309", "480", "0", "0", "0"),
    ]
    return out


def bad_requests(good):
    out = [
        ("1", "80.0", "480.0", "abc", "0", "0"),
        ("1", "", "480.0", "0", "0", "0"),
        ("2 ", "80.0", "480.0", "0", "0", "0"),
        ("1", "80.0", "1E400", "0", "0", "0"),
        ("1", "2E309", "480", "0", "0", "0"),
        ("x", "y", "z", "0", "0", "0"),
        ("1", "80", "z", "w", "0", "0"),
        ("1", "0", "480.0", "0", "0", "0"),
        ("1", "-5", "480.0", "0", "0", "0"),
        ("1", "0.0061089", "20", "0", "0", "0"),
        ("5", "80.0", "480.0", "0", "0", "0"),
        ("0", "80.0", "480.0", "0", "0", "0"),
        ("4", "80.0", "480.0", "0", "0", "2"),
        ("4", "80.0", "480.0", "0", "0", "-0.1"),
        ("3", "190", "0", "0", "9.8", "0"),
        ("3", "150", "0", "0", "10.2", "0"),
        ("1", "80", "295.0669602", "0", "0", "0"),
        ("2", "1", "0", "-1E5", "0", "0"),
        ("1", "1E400", "1", "1", "1", "1"),
    ]
    for _ in range(150):  # a random box spoilt
        req = list(rng.choice(good[:600]))
        k = rng.randrange(6)
        req[k] = rng.choice(["", " ", "1.2.3", "1e", "e5", "--1", "+", "0x1G", "1,5", "NaN",
                             "inf", "1 2", req[k] + " x"])
        out.append(tuple(req))
    return out


def with_comma(req):
    return tuple(t.replace(".", ",") for t in req)


def main():
    good = good_requests()
    bad = bad_requests(good)
    lines = [(".",) + r for r in good + bad]
    # The comma separator: the same kinds of request, written with commas,
    # and some written with points, which it refuses.
    sample = rng.sample(good, 450) + rng.sample(bad, 60)
    lines += [(",",) + with_comma(r) for r in sample]
    lines += [(",",) + r for r in rng.sample(good, 60)]
    with open(os.path.join(HERE, "requests.tsv"), "w", encoding="utf-8", newline="\n") as f:
        for line in lines:
            f.write("\t".join(line) + "\n")
    # The same point-separated requests as the command-line tool's batch
    # input (the six box texts).
    with open(os.path.join(HERE, "batch.in"), "w", encoding="utf-8", newline="\n") as f:
        for line in lines:
            if line[0] == ".":
                f.write("\t".join(line[1:]) + "\n")

    # The fundamental equation at (v, t) over and beyond its range, with the
    # failing inputs.
    pairs = []
    for _ in range(1800):
        v = math.exp(rng.uniform(math.log(0.9), math.log(2.5e5)))
        t = rng.uniform(-20, 1400)
        pairs.append((v, t))
    for v in [0.0, -0.001, -0.005, -0.01, -1.0, 1e-45, 1e-30, 1e300, math.inf]:
        pairs.append((v, 100.0))
    for t in [-273.15, -274.0, 126.85, 374.136, 374.13, 1e300]:
        pairs.append((1.0, t))
    with open(os.path.join(HERE, "statefromvt.tsv"), "w", encoding="utf-8", newline="\n") as f:
        for v, t in pairs:
            f.write("%s\t%s\n" % (float.hex(v), float.hex(t)))


if __name__ == "__main__":
    main()
