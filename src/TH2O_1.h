// Water formulation: the 1969 fundamental equation of state of water (a
// Helmholtz function of density and temperature), its saturation-pressure
// equation, and the flow exergy against a dead state.
//
// Units at these interfaces: v in cm3/g, t in degC, p in MPa, u and h in
// kJ/kg, s in kJ/(kg K). Every expression is formed in 80-bit extended
// precision and stored as a double where the formulation stores it; a
// floating-point failure raises an aqualis::Error (see platform/fpu.h).
#pragma once

#include <cstdint>

namespace aqualis {

// Pressure, internal energy, enthalpy and entropy at specific volume v and
// temperature t. v and t are read once, at the start; the outputs are
// written only at the end, in the order p, u, s, h, each after its value has
// been formed without error.
void StateFromVT(const double& v, const double& t, double& p, double& u, double& h, double& s);

// x to the power n by n repeated multiplications, each product stored as a
// double; 1 for n <= 0.
double PowerN(std::int32_t n, double x);

// Saturation pressure divided by the critical pressure 22.088 MPa, at the
// temperature t in degC.
double SatPressureRatio(double t);

// Specific flow exergy (h - h0) - T0 (s - s0), in kJ/kg, with the dead-state
// temperature T0 in kelvin.
double FlowExergy(double h, double h0, double T0, double s, double s0);

} // namespace aqualis
