# SPDX-License-Identifier: GPL-3.0-or-later
# The accuracy scripts (make accuracy, make transport-accuracy) take minutes
# against IAPWS-95 and are not run here; their grids are, every point of
# them through the package as the scripts ask for it, so that a script that
# would stop on its first request is caught.
import sys

import numpy as np
import pytest

import aqualis

# The reference library calls numpy through scipy's deprecated names.
pytestmark = pytest.mark.filterwarnings("ignore::DeprecationWarning")


@pytest.fixture(scope="module")
def scripts(source):
    pytest.importorskip("iapws")
    pytest.importorskip("matplotlib")
    sys.path.insert(0, str(source / "scripts"))
    try:
        import accuracy
        import transport_accuracy
        yield accuracy, transport_accuracy
    finally:
        sys.path.remove(str(source / "scripts"))


def test_the_accuracy_grids_are_answered_at_every_point(scripts):
    accuracy, transport_accuracy = scripts
    grid = accuracy.make_grid()
    assert set(grid.p) == set(accuracy.PRESSURES_BAR)
    # The package's side of both scripts, each request with errors="raise".
    ours, _, region, rho = accuracy.aqualis_values(grid)
    assert np.isfinite(rho).all() and (region > 0).all()
    assert np.isfinite(aqualis.states(p=grid.p, T=grid.T, errors="raise")["mu"]).all()
    high = accuracy.make_high_grid()
    assert aqualis.states(p=high.p, T=high.T, errors="raise")["ok"].all()
    # Beside each saturation temperature, where the pressure has one: not
    # below the triple point's pressure, where every state is vapour.
    p_triple = aqualis.state(T=0.01, x=0).p
    for p in accuracy.PRESSURES_BAR:
        t_sat = grid.T_sat[grid.p == p][0]
        if p < p_triple:
            assert t_sat == -np.inf
            assert (region[grid.p == p] != 1).all()
        else:
            assert t_sat == aqualis.state(p=p, x=0).T
            assert np.isin(t_sat + 0.5, grid.T[grid.p == p])
    # The reference's side at the first point, as a worker computes it.
    v, h, *_ = accuracy.iapws_state(grid.p[0], grid.T[0], rho[0])
    assert v == pytest.approx(1 / rho[0], rel=1e-3)
    assert len(transport_accuracy.iapws_transport(grid.p[0], grid.T[0], rho[0])) == 4
