// SPDX-License-Identifier: GPL-3.0-or-later
// One property request from the texts of the window's boxes to the texts
// written back: the whole of what a press of PROP does, without the window,
// so that the window and the command-line tool run exactly the same steps.
#pragma once

#include "state/Quantities.h"
#include "state/StateVector.h"
#include "state/WaterState.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace aqualis {

// The six boxes read, in reading order.
struct RequestTexts {
    std::string Opcao, Ep, ET, Eh, Es, ETit;
};

// The eight boxes written.
struct ResultTexts {
    std::string Ev, ET, Ep, eu, Eh, Es, Eex, ETit;

    // The box of one of the eight results (quantities::kWindowResults).
    std::string& of(Quantity q);
    const std::string& of(Quantity q) const;

    // The eight texts in writing order.
    std::array<const std::string*, 8> inOrder() const;
};

struct RequestResult {
    ResultTexts texts;
    std::int32_t region = 0;
    TStateVector state{}; // the result, in the calculation's units
    // What was solved: the option and the request vector as it went in
    // (pressure limited, in MPa; the other values as read).
    std::int32_t option = 0;
    TStateVector request{};
    // With RequestDetail::CompleteState, the complete state, collected from
    // the working state the solve left: the table of states keeps it as the
    // window's answer, without solving the request again.
    std::optional<WaterState> complete;
};

// How much a request hands back. The complete state costs three more
// evaluations of the second derivatives (the state and both saturated
// phases), some 15 to 20 per cent more time per request (bench_state): the
// batch modes, which write only the texts or the vector, go without it.
enum class RequestDetail { Texts, CompleteState };

// A result's eight quantities in the window's units, formed in extended
// precision, in writing order (quantities::kWindowResults).
std::array<long double, 8> DisplayValues(const TStateVector& state);

// Reads the option and the five numbers with the given decimal separator
// (bar to MPa, pressure limited to 19 MPa and temperature to 1300 degC from
// above), determines the state, and formats the eight results with
// "%15.5e". Raises the request's error, if any, before anything is written.
RequestResult RunPropertyRequest(const RequestTexts& in, char separator,
                                 RequestDetail detail = RequestDetail::Texts);

} // namespace aqualis
