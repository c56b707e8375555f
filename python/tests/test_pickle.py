# SPDX-License-Identifier: GPL-3.0-or-later
# States travel: pickled with every protocol, copied, returned from a
# process pool and from a Dask cluster, each comes back as the same class
# with every field the same to the bit; and a refusal travels as the
# program's Error with its message.
import copy
import multiprocessing
import pickle
import struct

import pytest

import aqualis

STATES = [
    ({"p": 80, "T": 480}, "window"),      # above the critical temperature
    ({"p": 1, "x": 0.25}, "window"),      # a mixture: no derived properties (None)
    ({"p": 190, "T": 20}, "window"),      # compressed liquid
    ({"p": 14.7, "T": 212}, "us"),        # other units, which travel with it
    ({"T": 300, "v": 0.01}, {"system": "si", "p": "kPa"}),
]


def bits(value):
    """A field's value as its bits, so that -0.0 and 0.0 differ and NaN is
    itself; dicts and lists by their items."""
    if isinstance(value, float):
        return struct.pack("<d", value)
    if isinstance(value, dict):
        return {k: bits(v) for k, v in value.items()}
    return value


def same_to_the_bit(a, b):
    assert type(a) is type(b)
    assert bits(a.as_dict()) == bits(b.as_dict())
    assert a == b and repr(a) == repr(b)


@pytest.mark.parametrize("given, units", STATES)
def test_every_protocol_and_copy_give_the_same_state(given, units):
    s = aqualis.state(units=units, **given)
    parts = [s, s.sat, s.sat.liquid, s.sat.vapour]
    for protocol in range(pickle.HIGHEST_PROTOCOL + 1):
        for part in parts:
            same_to_the_bit(pickle.loads(pickle.dumps(part, protocol=protocol)), part)
    back = pickle.loads(pickle.dumps(s))
    same_to_the_bit(back.sat.vapour, s.sat.vapour)  # the parts of a state that came back
    assert back.units == s.units
    # A state never changes: a copy is the state itself.
    assert copy.copy(s) is s and copy.deepcopy({"s": s})["s"] is s
    for part in parts:
        same_to_the_bit(copy.deepcopy(part), part)


def test_a_state_with_props_comes_back_with_them_alone():
    s = aqualis.state(p=80, T=480, props=["h", "sat.T"])
    for protocol in range(pickle.HIGHEST_PROTOCOL + 1):
        back = pickle.loads(pickle.dumps(s, protocol=protocol))
        same_to_the_bit(back, s)
        with pytest.raises(AttributeError, match="was not computed"):
            back.v
    function, args, state = s.__reduce__()
    with pytest.raises(pickle.UnpicklingError, match="no fields of this version"):
        pickle.loads(pickle.dumps(_Forged(function, args, state[:4] + ("01",)), protocol=1))


def test_a_pickle_that_is_no_state_of_this_version_is_refused():
    s = aqualis.state(p=80, T=480)
    function, args, state = s.__reduce__()
    other_version = ("0.0.1",) + state[1:]
    with pytest.raises(pickle.UnpicklingError, match="made by aqualis 0.0.1"):
        pickle.loads(pickle.dumps(_Forged(function, args, other_version), protocol=1))
    cut = state[:1] + (state[1][:-1],) + state[2:]
    with pytest.raises(pickle.UnpicklingError, match="no state of this version"):
        pickle.loads(pickle.dumps(_Forged(function, args, cut), protocol=1))
    # A phase's pickle is no state.
    with pytest.raises(pickle.UnpicklingError, match="another part"):
        liquid = s.sat.liquid.__reduce__()[2]
        pickle.loads(pickle.dumps(_Forged(function, args, liquid), protocol=1))


class _Forged:
    """Pickles as the given reduction (with protocol 0 or 1, which do not check
    __newobj__'s class), to try the reader on what it did not write."""

    def __init__(self, *reduction):
        self.reduction = reduction

    def __reduce__(self):
        return self.reduction


def _solve(given):
    return aqualis.state(**given)


def _refused():
    return aqualis.states(p=[1, 2500], T=300, errors="raise")


@pytest.mark.parametrize("method", ["fork", "spawn"])
def test_a_process_pool_returns_states(method):
    asked = [given for given, units in STATES if units == "window"] * 3
    with multiprocessing.get_context(method).Pool(2) as pool:
        answers = pool.map(_solve, asked, chunksize=1)
        refusal = pool.apply_async(_refused)
        with pytest.raises(aqualis.Error) as raised:
            refusal.get(timeout=120)
    for given, answer in zip(asked, answers):
        same_to_the_bit(answer, aqualis.state(**given))
    assert raised.value.index == (1,) and raised.value.given == {"p": 2500.0, "T": 300.0}
    assert "at index 1: p=2500.0 bar, T=300.0 degC" in str(raised.value)


def test_a_dask_cluster_returns_states():
    distributed = pytest.importorskip("dask.distributed")
    with distributed.LocalCluster(n_workers=1, threads_per_worker=2, processes=True,
                                  dashboard_address=None) as cluster, \
            distributed.Client(cluster) as client:
        answer = client.submit(aqualis.state, p=80, T=480).result(timeout=120)
        same_to_the_bit(answer, aqualis.state(p=80, T=480))
        saturation = client.submit(lambda: aqualis.state(p=1, x=0.25).sat).result(timeout=120)
        same_to_the_bit(saturation, aqualis.state(p=1, x=0.25).sat)
        arrays = client.submit(aqualis.states, p=[1, 80], T=[50, 480]).result(timeout=120)
        assert arrays["h"].tolist() == aqualis.states(p=[1, 80], T=[50, 480])["h"].tolist()
        with pytest.raises(aqualis.Error) as raised:
            client.submit(aqualis.state, p=2500, T=300).result(timeout=120)
    with pytest.raises(aqualis.Error) as here:
        aqualis.state(p=2500, T=300)
    assert raised.value.message == here.value.message
