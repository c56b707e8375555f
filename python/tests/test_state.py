# SPDX-License-Identifier: GPL-3.0-or-later
# One state: the command-line tool's JSON to the bit, the errors, the
# keywords, the State object.
import math
import random

import pytest

import aqualis

KEYS = list(aqualis.QUANTITIES)


def requests(n=400, seed=15):
    """Requests of every pair across and beyond the range, as keyword dicts."""
    rng = random.Random(seed)
    out = []
    for i in range(n):
        p = 10 ** rng.uniform(math.log10(0.006109), math.log10(190))
        kind = i % 8
        if kind == 0:
            out.append({"p": p, "T": rng.uniform(-20, 1350)})
        elif kind == 1:
            out.append({"p": p, "h": rng.uniform(-50, 6000)})
        elif kind == 2:
            out.append({"p": p, "s": rng.uniform(-0.2, 11)})
        elif kind == 3:
            out.append({"p": p, "x": rng.uniform(-0.1, 1.1)})
        elif kind == 4:
            out.append({"T": rng.uniform(-5, 380), "x": rng.uniform(0, 1)})
        elif kind == 5:
            out.append({"T": rng.uniform(0, 1300), "v": 10 ** rng.uniform(-3.05, 3)})
        elif kind == 6:
            out.append({"p": p, "v": 10 ** rng.uniform(-3.05, 3)})
        else:
            out.append({"h": rng.uniform(0, 5000), "s": rng.uniform(0, 10)})
    return out


def line(request):
    return " ".join(f"{k}={v!r}" for k, v in request.items())


def test_state_is_the_command_line_tools_json_to_the_bit(cli):
    asked = requests()
    records = cli([line(r) for r in asked])
    assert len(records) == len(asked)
    answered = 0
    for request, record in zip(asked, records):
        if "error" in record:
            with pytest.raises(aqualis.Error) as refused:
                aqualis.state(**request)
            assert refused.value.message == record["error"]
            continue
        answered += 1
        # == on floats: the same double, bit for bit (JSON's shortest texts
        # read back exactly); None where JSON has null.
        assert aqualis.state(**request).as_dict() == record, request
    assert answered > len(asked) // 2


def test_window_pairs_and_the_new_ones_answer_their_question():
    s = aqualis.state(p=80, T=480)
    assert (s.p, s.T, s.region, s.region_name) == (
        pytest.approx(80, rel=1e-12), 480, 4, "above the critical temperature")
    assert s.cp == pytest.approx(2.51, rel=1e-2)
    assert aqualis.state(T=100, x=1).x == 1
    assert aqualis.state(T=200, v=0.5).v == 0.5
    assert aqualis.state(h=3000, s=7).h == pytest.approx(3000, abs=1e-6)


def test_a_mixture_has_no_derived_properties():
    m = aqualis.state(p=1, x=0.5)
    for key in ("cp", "cv", "w", "gamma", "mu_jt", "kappa_t", "beta"):
        assert getattr(m, key) is None
    assert m.rho > 0 and m.sat.liquid.cp > 4


def test_above_the_last_saturated_states_no_line_and_no_meta_quality():
    s = aqualis.state(p=300, T=600)
    assert s.region == 5 and s.region_name == "supercritical fluid"
    assert s.sat is None and s.x is None
    assert s.as_dict()["sat"] is None
    assert s.cp > 0 and s.w > 0 and s.ex > 0
    assert "x=None" in repr(s)
    # Below the critical pressure the line is there up to 220.47 bar.
    assert aqualis.state(p=220, x=0.5).sat.hfg > 0
    with pytest.raises(aqualis.Error, match=r"FAIXA DE SATURACAO \(0.006109 A 220.47 BAR\)"):
        aqualis.state(p=221, x=0.5)
    arrays = aqualis.states(p=[100, 300], T=600)
    assert not math.isnan(arrays["sat.T"][0]) and math.isnan(arrays["sat.T"][1])
    assert math.isnan(arrays["x"][1]) and list(arrays["region"]) == [4, 5]


def test_errors_carry_the_programs_message():
    with pytest.raises(aqualis.Error, match=r"PRESSAO FORA DA FAIXA ADMITIDA \(0.006109 A 1000 BAR\)"):
        aqualis.state(p=1e300, T=480)
    with pytest.raises(ValueError):  # an Error is a ValueError
        aqualis.state(T=100, x=2)
    with pytest.raises(aqualis.Error, match="VALOR NAO FINITO"):
        aqualis.state(p=math.nan, T=1)


@pytest.mark.parametrize("given", [
    {"p": 1},                       # one quantity
    {},                             # none
    {"p": 1, "T": 2, "h": 3},       # three
    {"T": 1, "h": 2},               # no pair
    {"p": 1, "q": 2},               # no such quantity
    {"P": 1, "T": 2},               # keys are case-sensitive
])
def test_keywords_that_make_no_pair_are_a_type_error_naming_the_pairs(given):
    with pytest.raises(TypeError, match="p-T, p-h, p-s, p-x, T-x, T-v, p-v, h-s"):
        aqualis.state(**given)


def test_a_repeated_quantity_is_a_type_error():
    with pytest.raises(TypeError):
        aqualis.state(**{"p": 1}, p=2)


def test_the_state_reads_well_and_keeps_its_order():
    s = aqualis.state(p=80, T=480)
    text = repr(s)
    assert text.startswith("State(p=80 bar, T=480 degC, v=0.0403384 m3/kg")
    assert "region=4 'above the critical temperature'" in text
    assert list(s.as_dict())[:10] == KEYS[:8] + ["region", "region_name"]
    assert list(s.as_dict()["sat"]) == ["T", "hfg", "liquid", "vapour"]
    with pytest.raises(AttributeError):
        s.p = 1


def test_units_and_pairs_come_from_the_calculations_table():
    assert aqualis.UNITS["p"] == "bar" and aqualis.UNITS["v"] == "m3/kg"
    assert aqualis.UNITS["mu_jt"] == "K/bar" and aqualis.UNITS["rho"] == "kg/m3"
    assert list(aqualis.PAIRS) == ["p-T", "p-h", "p-s", "p-x", "T-x", "T-v", "p-v", "h-s"]
    # The stubs an editor reads name every attribute the package has.
    stub = (aqualis.__file__[: -len("__init__.py")] + "__init__.pyi")
    text = open(stub, encoding="utf-8").read()
    for key in KEYS + ["region", "region_name", "sat"]:
        assert f"    {key}: " in text, key


def test_diagnostic_lines_are_warnings():
    with pytest.warns(aqualis.SolverWarning, match="SISTEMA INFORMA"):
        with pytest.raises(aqualis.Error):
            aqualis.state(p=190, s=9.8)
