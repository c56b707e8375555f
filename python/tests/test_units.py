# SPDX-License-Identifier: GPL-3.0-or-later
# The user's units in the Python package: a state asked in US units is the
# state asked in the window's units, converted here with the defined
# factors; the command-line tool gives the same in its JSON.
import json
import math
import os
import random
import subprocess

import numpy as np
import pytest

import aqualis

# The defined factors, written here on their own.
LBM, FT, BTU, G = 0.45359237, 0.3048, 1055.05585262, 9.80665
PSI = LBM * G / (FT / 12) ** 2  # Pa


def psia_from_bar(p):
    return p * 1e5 / PSI


def degF_from_C(t):
    return t * 9 / 5 + 32


TO_WINDOW = {  # a quantity in US units to the window's
    "v": lambda x: x * FT ** 3 / LBM,
    "T": lambda x: (x - 32) * 5 / 9,
    "p": lambda x: x * PSI / 1e5,
    "h": lambda x: x * BTU / LBM / 1000,
    "s": lambda x: x * BTU / LBM / (5 / 9) / 1000,
    "cp": lambda x: x * BTU / LBM / (5 / 9) / 1000,
    "rho": lambda x: x * LBM / FT ** 3,
    "w": lambda x: x * FT,
}


def requests(n=300, seed=16):
    rng = random.Random(seed)
    return [(10 ** rng.uniform(math.log10(0.006109), math.log10(190)), rng.uniform(0.01, 1299))
            for _ in range(n)]


def test_a_state_in_us_units_is_the_same_state():
    asked = requests()
    us = [(psia_from_bar(p), degF_from_C(t)) for p, t in asked]
    done = subprocess.run([os.environ["AQUALIS_CLI"], "--lines", "--units", "us", "--jobs", "1"],
                          input="".join(f"p={p!r} T={t!r}\n" for p, t in us),
                          capture_output=True, text=True)
    records = [json.loads(line) for line in done.stdout.splitlines()]
    compared = 0
    for (p, t), (pu, tu), record in zip(asked, us, records):
        try:
            window = aqualis.state(p=p, T=t)
        except aqualis.Error:
            continue
        in_us = aqualis.state(p=pu, T=tu, units="us")
        assert in_us.as_dict() == record  # the tool's JSON to the bit
        assert in_us.units["p"] == "psia" and in_us.units["cp"] == "Btu/(lbm R)"
        compared += 1
        for key, back in TO_WINDOW.items():
            assert back(getattr(in_us, key)) == pytest.approx(getattr(window, key), rel=1e-9,
                                                               abs=1e-9), key
    assert compared > 250


def test_one_atmosphere_and_one_hundred_degrees():
    a = aqualis.state(p="1atm", T="100C")
    b = aqualis.state(p=1.01325, T=100)
    assert a == b and a.region == 3  # superheated: TSat at 1 atm is 99.995 degC here
    assert aqualis.state(p=101325, T=373.15, units="si").as_dict()["v"] == pytest.approx(b.v)
    with pytest.raises(aqualis.Error, match=r"temperature 100 K is below the admitted 273.16 K"):
        aqualis.state(p=1e5, T=100, units="si")


def test_states_in_other_units():
    table = aqualis.states(p=[14.7, 147], T=[212, 600], units="us", workers=2)
    assert table.units["p"] == "psia" and table.units["v"] == "ft3/lbm"
    for i, (p, t) in enumerate([(14.7, 212), (147, 600)]):
        one = aqualis.state(p=p, T=t, units="us")
        assert table["h"][i] == one.h and table["v"][i] == one.v
    mixed = aqualis.states(p=[100, 200], T=300, units={"system": "si", "p": "kPa"})
    assert mixed.units["p"] == "kPa" and mixed.units["T"] == "K"
    assert mixed["p"][0] == pytest.approx(100, rel=1e-6)  # the solved liquid's pressure


def test_unknown_units_say_which_there_are():
    with pytest.raises(aqualis.Error, match="the systems are window, si, mpa, us"):
        aqualis.state(p=1, T=300, units="imperial")
    with pytest.raises(aqualis.Error, match="the units of pressure are Pa, kPa, MPa, bar, atm, psia"):
        aqualis.state(p="1psix", T=300)
    with pytest.raises(aqualis.Error, match="the units of pressure are"):
        aqualis.states(p=[1], T=[300], units={"p": "degF"})
    assert aqualis.UNIT_SYSTEMS == ("window", "si", "mpa", "us")


@pytest.mark.parametrize("texts, numbers, system", [
    ({"p": "14.7psia", "T": "400degF"}, {"p": 14.7, "T": 400}, "us"),
    ({"T": "200", "v": "0.2m3/kg"}, {"T": 200, "v": 0.2}, "window"),
    ({"T": "400 degF", "v": "3.2ft3/lbm"}, {"T": 400, "v": 3.2}, "us"),
    ({"p": "10", "h": "2800kJ/kg"}, {"p": 10, "h": 2800}, "window"),
    ({"p": "145psia", "h": "1200 Btu/lbm"}, {"p": 145, "h": 1200}, "us"),
])
def test_a_text_with_its_unit_is_the_number_in_that_unit(texts, numbers, system):
    # The program's one reader of a number with its unit, as the command
    # line and the table read it: the same state to the bit.
    assert aqualis.state(**texts, units=system) == aqualis.state(**numbers, units=system)
    # And in the window's units, the state converted with the defined factors.
    window = aqualis.state(**texts)
    for key, value in numbers.items():
        back = TO_WINDOW[key](value) if system == "us" else value
        assert getattr(window, key) == pytest.approx(back, rel=1e-9), key
