#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the requests of the regression table.

The table guards what the program answers today: every later build must
give the same answers to the bit (test_regression.cpp). The requests are
drawn with fixed seeds from grids and a few random points, so running this
again writes the same files; only the answers come from a build
(update.sh).

requests.tsv: one request a line, the decimal separator then the six box
texts (Opcao, Ep, ET, Eh, Es, ETit), tab-separated.
batch.in: the point-separated ones as the command-line tool's batch input.
statefromvt.tsv: one (v, t) pair a line, as exact hexadecimal doubles.
lines.in: the command-line tool's --lines requests over its eight pairs and
its whole range, as a user types them (the window's units).
lines_exact.in: the same requests with the window's unit written after each
plain number, for the run with the options of lines_exact.args, which write
every number in the calculation's own units: there the shortest text of a
number is the very double the calculation holds (in the window's units a
number is that double scaled and rounded again, and two neighbouring
doubles may print alike).
runs.txt: command lines of the tool (a state, a table, processes, cycles),
one a line, its words separated by single blanks.
table_states.csv, table_cycle.csv: tables of states as the table saves
them (their states' columns left out, which the table does not read back):
rows of every pair and of the window's options, rows that take a given
from another row, rows made by processes; and a cycle with reheat.
"""
import math
import os
import random
import re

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


# The tool's requests (lines.in and runs.txt, table_*.csv) have seeds of
# their own, so that the window's files above stay as they were drawn.
lines_rng = random.Random(19692)

P_TOOL_HIGH = 1000.0  # bar
T_LOW, T_HIGH = 0.01, 1300.0  # degC

# Saturation at some pressures, to about six digits (enough to place a
# request on either side of the line): p (bar), T (degC), and v (m3/kg),
# h (kJ/kg), s (kJ/(kg K)) of the liquid, then of the vapour.
SATURATION = [
    (0.01, 6.97798, 0.00100017, 29.3065, 0.105938, 129.208, 2514.2, 8.97564),
    (0.03, 24.0846, 0.0010027, 101.052, 0.354538, 45.6652, 2545.52, 8.57761),
    (0.1, 45.8109, 0.00101025, 191.825, 0.649264, 14.6736, 2584.65, 8.15021),
    (0.3, 69.1056, 0.0010223, 289.228, 0.943939, 5.22921, 2625.29, 7.76864),
    (1, 99.6265, 0.00104322, 417.459, 1.30261, 1.69401, 2675.47, 7.35937),
    (3, 133.548, 0.00107318, 561.473, 1.67178, 0.605828, 2725.32, 6.9919),
    (10, 179.909, 0.00112727, 762.821, 2.1387, 0.194445, 2778.1, 6.58647),
    (30, 233.901, 0.00121649, 1008.44, 2.64572, 0.0666808, 2804.16, 6.18695),
    (60, 275.639, 0.0013187, 1213.36, 3.02667, 0.0324409, 2784.36, 5.88918),
    (100, 311.065, 0.00145245, 1407.57, 3.35962, 0.0180265, 2724.71, 5.61409),
    (150, 342.241, 0.00165814, 1610.51, 3.68482, 0.0103384, 2610.57, 5.30985),
    (180, 357.069, 0.00183971, 1732.05, 3.8715, 0.00749105, 2509.22, 5.1046),
    (189, 361.105, 0.00191497, 1771.9, 3.93185, 0.0067409, 2469.53, 5.0317),
    (190, 361.543, 0.00192437, 1776.52, 3.93884, 0.00665877, 2464.71, 5.02304),
    (195, 363.703, 0.0019755, 1800.49, 3.97501, 0.00624904, 2438.99, 4.97752),
    (200, 365.813, 0.00203564, 1826.31, 4.0139, 0.00583621, 2409.98, 4.9273),
    (210, 369.895, 0.00220704, 1888.54, 4.10768, 0.0049564, 2335.18, 4.8022),
    (218, 373.033, 0.00251778, 1973.35, 4.2363, 0.00402344, 2229.97, 4.63342),
    (220, 373.8, 0.00276538, 2026.81, 4.31816, 0.00362499, 2174.56, 4.54654),
]

# Pressures (bar) through the range, at the window's limit of 190 bar and
# on both sides of it, and above the last saturated states (220.47 bar).
P_GRID = [0.006109, 0.01, 0.1, 1, 1.01325, 10, 50, 100, 150, 189.99, 190, 190.01, 200, 220,
          221.2, 250, 300, 500, 750, 1000]


def tool_number(x, digits=None):
    """A number as a user types it: its shortest text, or to some digits."""
    if digits is None:
        return repr(float(x)) if x != int(x) or abs(x) >= 1e16 else "%d" % x
    if lines_rng.random() < 0.15:
        return "%.*E" % (digits - 1, x)
    return "%.*g" % (digits, x)


def drawn(x):
    return tool_number(x, lines_rng.choice([4, 7, 12, 17]))


def log_tool_pressure():
    return math.exp(lines_rng.uniform(math.log(P_LOW), math.log(P_TOOL_HIGH)))


def request(a, b, flip=False):
    """A --lines request of two (name, text) givens, in either order."""
    first, second = (b, a) if flip else (a, b)
    return "%s=%s %s=%s" % (first + second)


def grid_requests():
    out = []
    temperatures = [0.01, 25, 100, 200, 300, 350, 374.15, 380, 400, 600, 1000, 1300]
    for p in P_GRID:  # pressure and temperature: liquid, vapour, supercritical
        for T in temperatures:
            out.append(request(("p", tool_number(p)), ("T", tool_number(T))))
    for i, (p, T, vf, hf, sf, vg, hg, sg) in enumerate(SATURATION):
        # Either side of the saturation line, by temperature and enthalpy,
        # and across the two-phase range; at every other pressure by
        # entropy and volume.
        for dT in (-1, -0.01, 0.01, 1):
            out.append(request(("p", tool_number(p)), ("T", tool_number(round(T + dT, 6)))))
        for h in (hf - 0.05, hf + 0.05, (hf + hg) / 2, hg - 0.05, hg + 0.05, hg + 200):
            out.append(request(("p", tool_number(p)), ("h", "%.8g" % h)))
        for x in ("0", "1"):
            out.append(request(("p", tool_number(p)), ("x", x)))
        if i % 2:
            continue
        for s in (sf - 0.2, sf + 1e-4, sg - 1e-4, sg + 0.5):
            out.append(request(("p", tool_number(p)), ("s", "%.8g" % s)))
        for v in (vf * 0.999, vf * 1.001, (vf + vg) / 2, vg * 0.999, vg * 1.001):
            out.append(request(("p", tool_number(p)), ("v", "%.8g" % v)))
        for v in (vf, vg * 0.99, vg * 2):
            out.append(request(("T", tool_number(T)), ("v", "%.8g" % v)))
    for T in (0.01, 1, 50, 100, 200, 300, 370, 373.9, 373.98):
        for x in ("0", "0.5", "1"):
            out.append(request(("T", tool_number(T)), ("x", x)))
    # Near the critical point, and near the end of the saturated states.
    for p in (220.47, 220.5, 221.2, 221.5, 225):
        for T in (373.5, 373.98, 374.1, 374.15, 374.2, 375):
            out.append(request(("p", tool_number(p)), ("T", tool_number(T))))
        for h in (2000, 2087, 2100, 2200):
            out.append(request(("p", tool_number(p)), ("h", tool_number(h))))
        for s in (4.3, 4.42, 4.5):
            out.append(request(("p", tool_number(p)), ("s", tool_number(s))))
        for v in (0.0028, 0.00317, 0.0035):
            out.append(request(("p", tool_number(p)), ("v", tool_number(v))))
    for T in (374, 374.15, 374.3):
        for v in (0.0028, 0.00317, 0.0035):
            out.append(request(("T", tool_number(T)), ("v", tool_number(v))))
    # Enthalpy and entropy: liquid, two-phase, vapour, supercritical, and
    # pairs no state has.
    for h in (50, 500, 1000, 2000, 2500, 2800, 3500, 4500):
        for s in (0.5, 1.5, 3, 4.5, 5.5, 6.5, 7.5, 9.5):
            out.append(request(("h", tool_number(h)), ("s", tool_number(s))))
    return out


def random_requests():
    out = []
    for _ in range(50):
        out.append(request(("p", drawn(log_tool_pressure())),
                           ("T", drawn(lines_rng.uniform(T_LOW, T_HIGH))), lines_rng.random() < 0.2))
    for _ in range(40):
        out.append(request(("p", drawn(log_tool_pressure())),
                           ("h", drawn(lines_rng.uniform(-10, 4600)))))
    for _ in range(30):
        out.append(request(("p", drawn(log_tool_pressure())),
                           ("s", drawn(lines_rng.uniform(-0.05, 10.5)))))
    for _ in range(25):
        out.append(request(("p", drawn(math.exp(lines_rng.uniform(math.log(P_LOW),
                                                                  math.log(220.47))))),
                           ("x", drawn(lines_rng.random()))))
    for _ in range(20):
        out.append(request(("T", drawn(lines_rng.uniform(T_LOW, 373.98))),
                           ("x", drawn(lines_rng.random())), lines_rng.random() < 0.2))
    for _ in range(30):
        out.append(request(("T", drawn(lines_rng.uniform(T_LOW, T_HIGH))),
                           ("v", drawn(math.exp(lines_rng.uniform(math.log(9e-4),
                                                                  math.log(300)))))))
    for _ in range(30):
        out.append(request(("p", drawn(log_tool_pressure())),
                           ("v", drawn(math.exp(lines_rng.uniform(math.log(9e-4),
                                                                  math.log(300)))))))
    for _ in range(30):
        out.append(request(("h", drawn(lines_rng.uniform(0, 4600))),
                           ("s", drawn(lines_rng.uniform(0, 10))), lines_rng.random() < 0.2))
    return out


# Given in other units, and written in other ways.
OTHER_UNITS = [
    "p=14.7psia T=212F", "p=101.325kPa T=373.15K", "p=8MPa T=480degC", "p=1atm x=0.5",
    "p=3000psia T=1000F", "p=25MPa h=2500kJ/kg", "p=0.08bar s=6.6kJ/kgK", "p=1bar v=1m3/kg",
    "T=300K v=100000cm3/g", "h=1150Btu/lbm s=1.6Btu/(lbm R)", "T=212F x=1", "p=40MPa T=600C",
    "p=100MPa T=1573.15K", "p=500 v=0.0013ft3/lbm", "T=480 p=80", "x=1 p=10",
    "v=0.2 T=200", "s=7 h=3000", "  p=80\tT=480  ",
]

REFUSED = [
    "p=0 T=100", "p=-1 T=100", "p=1000.01 T=100", "p=0.006 T=20", "p=80 T=1300.01",
    "p=80 T=-5", "p=80 T=0", "T=380 x=0.5", "p=230 x=0.5", "p=10 x=1.01", "p=10 x=-0.01",
    "h=-100 s=0.5", "h=5000 s=1", "p=10 v=-1", "T=100 v=0", "p=abc T=1", "p=80",
    "p=80 T=480 h=3", "p=80 p=90", "T=100 h=400", "x=0.5 v=1", "q=1 T=2", "p=80 T=",
    "p= T=480", "p=80;T=480", "p=1e400 T=1", "p=nan T=1", "p=inf T=1", "p=80furlong T=1",
    "p=20000psia T=100", "T=2000K p=1", "", "p=1,5 T=20", "p=80 T=480 # a note",
]


# The options that make the tool write every quantity in the unit the
# calculation holds it in (MPa, cm3/g, g/cm3, Pa s, m2/s, W/(m K), N/m; the
# others are the window's), one argument a line in lines_exact.args.
CALCULATION_UNITS = [
    "--units", "mpa", "--unit", "v=cm3/g", "--unit", "rho=g/cm3", "--unit", "mu=Pa s",
    "--unit", "nu=m2/s", "--unit", "alpha=m2/s", "--unit", "k=W/(m K)", "--unit", "sigma=N/m",
]


def exact_request(line):
    """The request with the window's unit after each plain number."""
    units = {"p": "bar", "T": "degC", "h": "kJ/kg", "s": "kJ/kgK", "v": "m3/kg"}
    out = []
    for word in line.split():
        name, eq, value = word.partition("=")
        if eq and name in units and re.fullmatch(r"[-+0-9.eE]+", value):
            word = word + units[name]
        out.append(word)
    # A blank line stays blank; the rest are written again with single blanks.
    return " ".join(out) if out else line


def tool_runs():
    """Command lines of the tool: each process with and without its options, on
    both sides of 190 bar, cycles, a state and a table in every format."""
    runs = []
    processes = [
        "process p=80 T=480 expand p=0.08",
        "process p=80 T=480 expand p=0.08 eta=0.85",
        "process p=250 T=550 expand p=40 eta=0.9 heat T=550 expand p=0.1 eta=0.88",
        "process p=1000 T=1300 expand p=190.01 eta=0.8 expand p=189.99 eta=0.8",
        "process p=0.08 x=0 compress p=80",
        "process p=0.08 x=0 compress p=250 eta=0.8",
        "process p=150 T=300 compress p=1000 eta=0.7",
        "process p=80 T=480 throttle p=10",
        "process p=250 T=400 throttle p=150",
        "process p=1000 T=500 throttle p=0.1",
        "process p=80 x=0 heat T=480",
        "process p=80 x=0 heat x=1 Tb=2000K",
        "process p=250 T=100 heat h=3000 Tb=1500",
        "process p=190 T=20 heat T=1300",
        "process p=80 T=480 cool x=0",
        "process p=0.08 x=0.9 cool x=0 Tb=290K",
        "process p=300 T=600 cool T=50 Tb=20",
        "process p=10 T=200 cool h=500",
        "process p=80 T=480 throttle p=10 cool x=1 heat T=300",
        "process p=80 T=480 expand p=0.08 eta=1.5",
        "process p=80 T=480 expand p=100",
        "process p=0.08 x=0 compress p=0.01",
        "process p=80 T=480 throttle p=90",
        "process p=80 T=480 heat T=300",
        "process p=80 T=100 cool T=200",
        "process p=80 x=0 heat T=480 Tb=400",
        "process p=0.08 x=0.9 cool x=0 Tb=500K",
        "process p=80 T=480 compress p=2000",
        "process p=80 T=480 expand p=0.08 eta=0",
    ]
    for p in processes:
        runs.append("--format json " + p)
    for fmt in ("text", "full", "csv"):
        runs.append("--format %s --all process p=80 T=480 expand p=0.08 eta=0.85 cool x=0" % fmt)
    runs.append("--format json --units us process p=1000psia T=900F expand p=14.7 eta=0.8")
    runs.append("--format csv --units si process p=8e6 T=753.15 throttle p=1e6 cool x=0")
    cycles = [
        "cycle p=80 T=480 expand p=0.08 cool x=0 compress p=80 heat T=480",
        "cycle p=80 T=480 expand p=0.08 eta=0.85 cool x=0 compress p=80 eta=0.85",
        "cycle p=80 T=480 / p=0.08 s=6.6585 / p=0.08 x=0 / p=80 s=0.5926",
        "cycle p=250 T=550 expand p=40 eta=0.9 heat T=550 expand p=0.1 eta=0.88 cool x=0 "
        "compress p=250 eta=0.8",
        "cycle p=1000 T=800 expand p=200 eta=0.85 cool T=200 compress p=1000 eta=0.8",
        "cycle p=180 T=500 expand p=195 eta=0.9",
        "cycle p=80 T=480 expand p=0.08 / p=0.08 x=0 / p=2000 s=0.6",
    ]
    for c in cycles:
        runs.append("--format json " + c)
    runs.append("--format json --mass-flow 100 " + cycles[1])
    for fmt in ("text", "full", "csv"):
        runs.append("--format %s --mass-flow 25.5 %s" % (fmt, cycles[3]))
    for fmt in ("text", "full", "json", "csv"):
        runs.append("--format %s --all p=80 T=480" % fmt)
        runs.append("--format %s --all p=500 h=2000" % fmt)
        runs.append("--format %s table p=1,100,190,250,1000 T=50:650:150" % fmt)
    runs += [
        "--format text T=100 x=0.5",
        "--format full h=3000 s=7",
        "--format json --units si --all p=22120000 T=647.3",
        "--format json --units us --all p=3200psia T=705F",
        "--format csv --units mpa --unit mu=cP --unit k=W/(m*K) --all T=25 p=1",
        "--format csv --fields v,h,s,sat.T,sat.liquid.cp,mu table p=0.01:1000:99.999 x=0,1",
        "--format csv table p=10,250 h=100:4100:500",
        "--format json table T=0.01,100,373.98 v=0.001,0.1,10",
        "--format full table h=2000,3000 s=4,6,8",
        "--format text p=2000 T=100",
        "--format json p=80 T=1400",
        "--format csv T=400 x=0.5",
    ]
    return runs


def table_row(number, label, kind, first, second):
    return [str(number), label, kind, first, second]


def states_table():
    """Rows of every pair and of the window's four options, in several
    units, rows taking a given from another row, rows made by processes."""
    rows = [
        ("entrada", "window 1", "8 MPa", "480 degC"),
        ("", "window 2", "1 MPa", "2800 kJ/kg"),
        ("", "window 3", "0.008 MPa", "6.5 kJ/(kg K)"),
        ("", "window 4", "15 MPa", "0.3"),
        ("", "window 1", "19 MPa", "20 degC"),
        ("", "p-T", "80 bar", "480 degC"),
        ("", "p-T", "250 bar", "550 degC"),
        ("", "p-T", "1000 bar", "25 degC"),
        ("", "p-T", "221.2 bar", "374.15 degC"),
        ("", "p-T", "14.7 psia", "212 degF"),
        ("", "p-h", "10 bar", "1500 kJ/kg"),
        ("", "p-h", "500 bar", "2000 kJ/kg"),
        ("", "p-h", "190.01 bar", "1776.52 kJ/kg"),
        ("", "p-s", "0.08 bar", "#1"),
        ("", "p-s", "300 bar", "5.5 kJ/(kg K)"),
        ("", "p-x", "0.1 bar", "0"),
        ("", "p-x", "220 bar", "1"),
        ("", "T-x", "373.15 K", "0.5"),
        ("", "T-x", "100 degC", "1"),
        ("", "T-v", "200 degC", "0.05 m3/kg"),
        ("", "T-v", "500 degC", "0.002 m3/kg"),
        ("", "p-v", "10 bar", "0.2 m3/kg"),
        ("", "p-v", "700 bar", "0.0015 m3/kg"),
        ("", "h-s", "3000 kJ/kg", "7 kJ/(kg K)"),
        ("", "h-s", "1000 Btu/lbm", "1.5 Btu/(lbm R)"),
        ("", "p-h", "#7", "#1"),
        ("", "expand", "#7", "p=40 bar; eta=0.9"),
        ("", "expand", "#1", "p=0.08 bar"),
        ("", "compress", "#16", "p=250 bar; eta=0.8"),
        ("", "compress", "#16", "p=8 MPa"),
        ("", "throttle", "#7", "p=150 bar"),
        ("", "throttle", "#6", "p=10 bar"),
        ("", "heat", "#16", "T=480 degC; Tb=1100 K"),
        ("", "heat", "#29", "h=3000 kJ/kg"),
        ("", "cool", "#6", "x=0; Tb=300 K"),
        ("", "cool", "#7", "T=300 degC"),
        ("", "cool", "#27", "x=1"),
    ]
    return [table_row(i + 1, *r) for i, r in enumerate(rows)]


def cycle_table():
    """A Rankine cycle with reheat above the critical pressure, each state
    made from the one before it, back to the first."""
    rows = [
        ("entrada da turbina de alta", "p-T", "250 bar", "550 degC"),
        ("saída da turbina de alta", "expand", "#1", "p=40 bar; eta=0.9"),
        ("saída do reaquecedor", "heat", "#2", "T=550 degC; Tb=1500 K"),
        ("saída da turbina de baixa", "expand", "#3", "p=0.1 bar; eta=0.88"),
        ("saída do condensador", "cool", "#4", "x=0; Tb=293.15 K"),
        ("saída da bomba, \"real\"", "compress", "#5", "p=250 bar; eta=0.8"),
    ]
    return [table_row(i + 1, *r) for i, r in enumerate(rows)]


def csv_field(text):
    if any(c in text for c in ',"\r\n'):
        return '"' + text.replace('"', '""') + '"'
    return text


def write_table(name, rows):
    header = ["state", "label", "input", "given 1", "given 2"]
    with open(os.path.join(HERE, name), "w", encoding="utf-8", newline="") as f:
        for row in [header] + rows:
            f.write(",".join(csv_field(t) for t in row) + "\r\n")


def write_tool_requests():
    lines = grid_requests() + random_requests() + OTHER_UNITS + REFUSED
    with open(os.path.join(HERE, "lines.in"), "w", encoding="utf-8", newline="\n") as f:
        for line in lines:
            f.write(line + "\n")
    with open(os.path.join(HERE, "lines_exact.in"), "w", encoding="utf-8", newline="\n") as f:
        for line in lines:
            f.write(exact_request(line) + "\n")
    # The calculation's own units: those the library holds its values in.
    with open(os.path.join(HERE, "lines_exact.args"), "w", encoding="utf-8", newline="\n") as f:
        for arg in CALCULATION_UNITS:
            f.write(arg + "\n")
    with open(os.path.join(HERE, "runs.txt"), "w", encoding="utf-8", newline="\n") as f:
        for run in tool_runs():
            f.write(run + "\n")
    write_table("table_states.csv", states_table())
    write_table("table_cycle.csv", cycle_table())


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

    write_tool_requests()


if __name__ == "__main__":
    main()
