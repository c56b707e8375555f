// SPDX-License-Identifier: GPL-3.0-or-later
// Comparing a computed value with a reference printed to a number of digits.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace aqualis::testing {

// Unit of the last digit of a decimal written as in the reference tables
// ("0.1188103240" -> 1e-10, "2506.512995" -> 1e-6, "46" -> 1).
inline double lastDigitUnit(const std::string& ref) {
    auto dot = ref.find('.');
    if (dot == std::string::npos) return 1.0;
    return std::pow(10.0, -static_cast<double>(ref.size() - dot - 1));
}

// The value agrees with the reference to every digit shown: it lies within
// half a unit of the last digit.
inline ::testing::AssertionResult agreesTo(const char* valueExpr, const char*, double value,
                                           const std::string& ref) {
    const double expected = std::stod(ref);
    const double tolerance = 0.5 * lastDigitUnit(ref) * (1 + 1e-9);
    if (std::fabs(value - expected) <= tolerance) return ::testing::AssertionSuccess();
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17g", value);
    return ::testing::AssertionFailure()
           << valueExpr << " = " << buf << " does not agree with " << ref << " to the digits shown";
}

} // namespace aqualis::testing

#define EXPECT_DIGITS(value, ref) EXPECT_PRED_FORMAT2(::aqualis::testing::agreesTo, value, ref)
