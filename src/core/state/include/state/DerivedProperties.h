// SPDX-License-Identifier: GPL-3.0-or-later
// The properties of a single-phase state that follow from the second
// derivatives of a Helmholtz function, in the calculation's units.
#pragma once

namespace aqualis {

struct DerivedProperties {
    double rho;    // density, g/cm3
    double cv;     // isochoric specific heat, kJ/(kg K)
    double cp;     // isobaric specific heat, kJ/(kg K)
    double w;      // speed of sound, m/s
    double gamma;  // cp / cv
    double muJT;   // Joule-Thomson coefficient (dT/dp)_h, K/MPa
    double kappaT; // isothermal compressibility -(1/v)(dv/dp)_T, 1/MPa
    double beta;   // isobaric expansion coefficient (1/v)(dv/dT)_p, 1/K
    double dpdT;   // (dp/dT)_v, MPa/K
    double dpdv;   // (dp/dv)_T, MPa/(cm3/g)
};

} // namespace aqualis
