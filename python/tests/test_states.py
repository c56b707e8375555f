# SPDX-License-Identifier: GPL-3.0-or-later
# Arrays of states: the same as one state() after another, in every shape
# broadcasting allows, on one thread or two.
import math
import re

import numpy as np
import pytest

import aqualis

from test_state import requests

ARRAY_KEYS = None


def state_or_error(**given):
    state, message, _ = state_message_code(**given)
    return state, message


def state_message_code(**given):
    """The state, or the message and the code that state() refuses it with."""
    try:
        return aqualis.state(**given), "", ""
    except aqualis.Error as e:
        return None, e.message, e.code


def flat(state):
    """A state's values under the keys of states(); NaN for the saturation
    line of a state that has none."""
    d = state.as_dict()
    sat = d.pop("sat")
    d.pop("units")
    out = {k: (math.nan if v is None else v) for k, v in d.items()}
    if sat is None:
        sat = {k: (math.nan if not isinstance(v, dict) else {kk: math.nan for kk in v})
               for k, v in aqualis.state(p=1, T=100).as_dict()["sat"].items()}
    out["sat.T"], out["sat.hfg"] = sat["T"], sat["hfg"]
    out["sat.sigma"] = math.nan if sat["sigma"] is None else sat["sigma"]
    for phase in ("liquid", "vapour"):
        for k, v in sat[phase].items():
            out[f"sat.{phase}.{k}"] = v
    return out


def same(a, b):
    return a == b or (isinstance(a, float) and isinstance(b, float) and math.isnan(a) and math.isnan(b))


def check_against_loop(result, given):
    """Every element of states() is what state() gives for it."""
    shape = np.broadcast(*[np.asarray(v) for v in given.values()]).shape
    arrays = {k: np.broadcast_to(np.asarray(v, dtype=float), shape) for k, v in given.items()}
    for key in result:
        assert result[key].shape == shape, key
    for index in np.ndindex(shape):
        one = {k: float(a[index]) for k, a in arrays.items()}
        state, message, code = state_message_code(**one)
        assert result["error"][index] == message
        assert result["code"][index] == code
        assert bool(result["ok"][index]) == (state is not None)
        if state is None:
            # No state, but the request that failed stays in its columns.
            assert result["region"][index] == 0 and result["region_name"][index] == ""
            for key, column in result.items():
                if column.dtype == np.float64:
                    assert same(column[index].item(), one.get(key, math.nan)), (key, one)
            continue
        expected = flat(state)
        for key, value in expected.items():
            got = result[key][index]
            got = got.item() if hasattr(got, "item") else got
            assert same(got, value), (key, one, got, value)


def test_mixed_requests_one_dimensional():
    # A few thousand good and bad requests of every pair, grouped by pair.
    by_pair = {}
    for r in requests(n=2400, seed=7):
        by_pair.setdefault(tuple(r), []).append(r)
    for keys, rs in by_pair.items():
        given = {k: np.array([r[k] for r in rs]) for k in keys}
        result = aqualis.states(**given, workers=1)
        check_against_loop(result, given)
        assert not result["ok"].all() or keys == ("T", "x")


@pytest.mark.parametrize("given", [
    {"p": 80, "T": 480},                                                # scalars
    {"p": [0.001, 1, 80, 300], "T": 480},                               # 1-D with a scalar
    {"p": np.geomspace(0.01, 190, 5)[:, None], "T": np.linspace(-50, 1400, 7)},  # 2-D
    {"T": [[100], [200]], "x": [[0, 0.5, 1]]},                          # 2-D from 2-D
    {"h": np.linspace(100, 4000, 4), "s": [[1], [5], [9]]},             # mixed
])
def test_every_shape_broadcasting_allows(given):
    check_against_loop(aqualis.states(**given, workers=1), given)


def test_two_workers_give_the_same_arrays():
    given = {"p": np.geomspace(0.006109, 2500, 40)[:, None], "T": np.linspace(-30, 1350, 90)}
    one = aqualis.states(**given, workers=1)
    two = aqualis.states(**given, workers=2)
    assert list(one) == list(two)
    for key in one:
        if one[key].dtype == object:
            assert (one[key] == two[key]).all(), key
        else:
            assert np.array_equal(one[key], two[key], equal_nan=True), key
    assert not one["ok"].all() and one["ok"].any()


def test_errors_raise_names_the_first_failure_where_it_is_and_what_it_was_given():
    _, message = state_or_error(p=80, T=2000)
    with pytest.raises(aqualis.Error) as raised:
        aqualis.states(p=[1, 80, 80, 0], T=[100, 200, 2000, 100], errors="raise", workers=2)
    assert raised.value.message == message  # the program's own, as state() says it
    assert raised.value.index == (2,) and raised.value.given == {"p": 80.0, "T": 2000.0}
    assert str(raised.value) == f"{message} (at index 2: p=80.0 bar, T=2000.0 degC)"
    # In two dimensions and other units, the index is the arrays' own and
    # the values are given exactly, to ask again.
    p = np.array([[14.7], [30000.0]])
    with pytest.raises(aqualis.Error) as raised:
        aqualis.states(p=p, T=[212, 400.1], units="us", errors="raise")
    assert raised.value.index == (1, 0) and raised.value.given == {"p": 30000.0, "T": 212.0}
    assert "(at index (1, 0): p=30000.0 psia, T=212.0 degF)" in str(raised.value)
    failed = aqualis.states(p=p, T=[212, 400.1], units="us")
    assert failed["error"][raised.value.index] == raised.value.message
    assert failed["code"][raised.value.index] == raised.value.code == "pressure_range"


def test_a_failed_state_keeps_its_request_in_its_columns():
    table = aqualis.states(p=[1, 10, 100, 2500], T=300)
    assert table["p"].tolist() == [pytest.approx(1), pytest.approx(10), pytest.approx(100), 2500]
    assert table["T"].tolist() == [300, 300, 300, 300]
    assert table["ok"].tolist() == [True, True, True, False]
    assert np.isnan(table["h"][3]) and np.isnan(table["sat.T"][3])
    # Asked again from its own row, it fails the same way.
    with pytest.raises(aqualis.Error, match=table["error"][3].replace("(", r"\(").replace(")", r"\)")):
        aqualis.state(p=table["p"][3], T=table["T"][3])
    mixture = aqualis.states(p=[1, 1], x=[0.5, 1.5])
    assert mixture["x"][1] == 1.5 and mixture["p"][1] == 1 and np.isnan(mixture["v"][1])


def test_keywords_and_options_that_are_refused():
    with pytest.raises(ValueError, match="errors must be"):
        aqualis.states(p=1, T=1, errors="ignore")
    with pytest.raises(TypeError, match="p-T"):
        aqualis.states(p=[1], q=[2])
    for workers in (0, -1, aqualis.MOST_WORKERS + 1, 10**20, 2.0, True):
        with pytest.raises(ValueError,
                           match=f"workers needs a number of threads from 1 to 1024, not {workers!r}"):
            aqualis.states(p=1, T=1, workers=workers)
    assert aqualis.MOST_WORKERS == 1024


@pytest.mark.parametrize("value, dtype", [
    (np.array([80 + 5j]), "complex128"),
    (np.array([80.0], dtype=object), "object"),
    (["80", "90"], "<U2"),
    (np.array([b"80"]), "|S2"),
    ([True, False], "bool"),
    (np.array(["2020-01-01"], dtype="datetime64[D]"), "datetime64[D]"),
])
def test_arrays_of_what_is_no_real_number_are_a_type_error_naming_the_dtype(value, dtype):
    with pytest.raises(TypeError, match=rf"states\(\) takes real numbers for p, not an array of {re.escape(dtype)}"):
        aqualis.states(p=value, T=480)
    with pytest.raises(TypeError, match="takes real numbers for T"):
        aqualis.states(p=80, T=value)


def test_props_choose_the_columns():
    every = aqualis.states(p=[1, 80, 2500], T=[50, 480, 300])
    chosen = aqualis.states(p=[1, 80, 2500], T=[50, 480, 300], props=["s", "h", "sat.liquid.cp"])
    assert list(chosen) == ["s", "h", "sat.liquid.cp", "ok", "error", "code"]
    for key in chosen:
        if chosen[key].dtype == object:
            assert (chosen[key] == every[key]).all()
        else:
            assert np.array_equal(chosen[key], every[key], equal_nan=True), key
    assert chosen.units == every.units
    # Given values stay in the columns of a failed state that are asked for.
    assert aqualis.states(p=[2500], T=300, props=["T", "h"])["T"][0] == 300
    assert list(aqualis.states(p=1, T=1, props=[])) == ["ok", "error", "code"]
    with pytest.raises(ValueError, match=r"no column 'enthalpy' in states\(\) \(the columns are v, T, p"):
        aqualis.states(p=1, T=1, props=["enthalpy"])
    with pytest.raises(TypeError, match="props is a list of keys"):
        aqualis.states(p=1, T=1, props="h")
    # state() checks its props the same way.
    with pytest.raises(ValueError, match="no column 'hh'"):
        aqualis.state(p=80, T=480, props=["hh"])


def test_props_compute_the_columns_to_the_bit_of_every_column():
    # p-T states without the meta-quality and the saturation line are found
    # without their saturated states; each column is the whole record's.
    rng = np.random.default_rng(26)
    p = np.concatenate([0.006109 * (1000 / 0.006109) ** rng.random(3000), [190, 220.47, 221, 1000]])
    T = np.concatenate([0.01 + 1299.99 * rng.random(3000), [300, 373, 380, 25]])
    every = aqualis.states(p=p, T=T)
    for props in (["v", "h", "s"], ["region", "phase", "cp", "mu", "f"], ["x", "sat.T"],
                  ["sat.vapour.k", "rho"]):
        chosen = aqualis.states(p=p, T=T, props=props)
        for key in props + ["ok", "error", "code"]:
            if chosen[key].dtype == object:
                assert (chosen[key] == every[key]).all(), key
            else:
                assert np.array_equal(chosen[key].view(np.uint8), every[key].view(np.uint8)), key


def test_a_state_with_props_has_those_alone():
    whole = aqualis.state(p=80, T=480)
    part = aqualis.state(p=80, T=480, props=["s", "h", "sat.liquid.cp"])
    assert (part.h, part.s, part.sat.liquid.cp) == (whole.h, whole.s, whole.sat.liquid.cp)
    assert part.as_dict() == {"h": whole.h, "s": whole.s, "sat": {"liquid": {"cp": whole.sat.liquid.cp}},
                              "units": whole.units}
    for read in (lambda s: s.v, lambda s: s.sat.T, lambda s: s.sat.vapour):
        with pytest.raises(AttributeError, match="was not computed"):
            read(part)
    assert part != whole
    assert repr(aqualis.state(p=80, T=480, props=["h", "s"])) == "State(h=3348.35 kJ/kg, s=6.65853 kJ/(kg K))"
    # Without the line, none is asked for: above 220.47 bar as below.
    lean = aqualis.state(p=500, T=600, props=["v", "h"])
    assert (lean.v, lean.h) == (aqualis.state(p=500, T=600).v, aqualis.state(p=500, T=600).h)
    with pytest.raises(AttributeError):
        lean.sat


def test_masked_elements_have_no_state_and_are_no_failure():
    p = np.ma.masked_array([80, 90, 2500, 100], mask=[False, True, False, False])
    T = np.ma.masked_array([480, 480, 300, 1], mask=[False, False, False, True])
    table = aqualis.states(p=p, T=T)
    assert table["ok"].tolist() == [True, False, False, False]
    assert table["error"][1] == table["error"][3] == "masked"
    assert table["code"][1] == table["code"][3] == "masked"
    assert table["error"][2] == state_or_error(p=2500, T=300)[1]
    assert table["code"].tolist() == ["", "masked", "pressure_range", "masked"]
    # What was given and not masked stays; what was masked is NaN.
    assert np.isnan(table["p"][1]) and table["T"][1] == 480
    assert table["p"][3] == 100 and np.isnan(table["T"][3])
    assert table["h"][0] == aqualis.state(p=80, T=480).h
    # A masked element does not raise; a failure does.
    aqualis.states(p=p[:2], T=T[:2], errors="raise")
    with pytest.raises(aqualis.Error):
        aqualis.states(p=p, T=T, errors="raise")
    # A mask broadcasts with its array.
    grid = aqualis.states(p=np.ma.masked_array([[80], [90]], mask=[[True], [False]]), T=[300, 400])
    assert grid["ok"].tolist() == [[False, False], [True, True]]


def test_a_pandas_table_in_one_line():
    pandas = pytest.importorskip("pandas")
    frame = pandas.DataFrame(aqualis.states(p=[1, 10, 100], T=300))
    assert list(frame.columns[:3]) == ["v", "T", "p"]
    assert frame["T"].tolist() == [300, 300, 300]
    assert frame["ok"].all()
