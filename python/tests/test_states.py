# SPDX-License-Identifier: GPL-3.0-or-later
# Arrays of states: the same as one state() after another, in every shape
# broadcasting allows, on one thread or two.
import math

import numpy as np
import pytest

import aqualis

from test_state import requests

ARRAY_KEYS = None


def state_or_error(**given):
    try:
        return aqualis.state(**given), ""
    except aqualis.Error as e:
        return None, e.message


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
        state, message = state_or_error(**one)
        assert result["error"][index] == message
        assert bool(result["ok"][index]) == (state is not None)
        if state is None:
            assert result["region"][index] == 0
            assert math.isnan(result["h"][index]) and result["region_name"][index] == ""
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
    given = {"p": np.geomspace(0.006109, 250, 40)[:, None], "T": np.linspace(-30, 1350, 90)}
    one = aqualis.states(**given, workers=1)
    two = aqualis.states(**given, workers=2)
    assert list(one) == list(two)
    for key in one:
        if one[key].dtype == object:
            assert (one[key] == two[key]).all(), key
        else:
            assert np.array_equal(one[key], two[key], equal_nan=True), key
    assert not one["ok"].all() and one["ok"].any()


def test_errors_raise_stops_at_the_first_failure():
    with pytest.raises(aqualis.Error, match="TEMPERATURA FORA DA FAIXA ADMITIDA"):
        aqualis.states(p=[1, 80, 80, 0], T=[100, 200, 2000, 100], errors="raise", workers=2)
    with pytest.raises(ValueError, match="errors must be"):
        aqualis.states(p=1, T=1, errors="ignore")
    with pytest.raises(ValueError, match="workers"):
        aqualis.states(p=1, T=1, workers=0)
    with pytest.raises(TypeError, match="p-T"):
        aqualis.states(p=[1], q=[2])


def test_a_pandas_table_in_one_line():
    pandas = pytest.importorskip("pandas")
    frame = pandas.DataFrame(aqualis.states(p=[1, 10, 100], T=300))
    assert list(frame.columns[:3]) == ["v", "T", "p"]
    assert frame["T"].tolist() == [300, 300, 300]
    assert frame["ok"].all()
