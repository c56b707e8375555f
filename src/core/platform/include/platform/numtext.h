// SPDX-License-Identifier: GPL-3.0-or-later
// Reading numbers from the text of a box and writing them back.
//
// The decimal separator is passed explicitly: the user's regional setting
// (see decimal_separator.h) serves for reading and writing alike. Nothing
// here depends on the process's C locale, which the window toolkit switches
// to the user's at start.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace aqualis::text {

// The whole text as a number: spaces before and after, an optional sign,
// digits, optionally the separator and digits, optionally "E" or "e" with an
// optional sign and digits (no digits: exponent 0). At least one digit or
// the separator before the exponent ("." alone is 0). The value is formed in
// extended precision, correctly rounded; a magnitude beyond the extended
// range fails, one below it is zero. A failure raises an Error with
// "'<text>' is not a valid floating point value".
long double readNumber(std::string_view text, char separator);

// The same grammar read straight into a double, correctly rounded (as a
// program that reads a number from text gets it): infinite beyond the
// double range (the request then refuses it by its quantity's range, or as
// not finite), zero below it. For the interfaces whose numbers are doubles
// (the command-line tool's own modes, the Python package, the table of
// states), which refuse in the program's language: a failure raises an
// Error with "NUMERO INVALIDO '<text>'".
double readDouble(std::string_view text, char separator);

// The whole text as a 32-bit integer: spaces before, none after, an optional
// sign, then decimal digits within -2147483648..2147483647, or hexadecimal
// digits after "$", "x", "X", "0x" or "0X" (at most 32 bits, taken as the bit
// pattern, so "$FFFFFFFF" is -1). A failure raises an Error with
// "'<text>' is not a valid integer value".
std::int32_t readInteger(std::string_view text);

// Stores an extended value as a double: "Floating point overflow" beyond the
// double range, zero or a denormal number quietly below it.
double storeDouble(long double value);

// The format "%15.5e": an optional "-", one digit, the separator, four
// digits, "E", the exponent's sign and at least three exponent digits,
// right-aligned in 15 characters. Rounded to five significant digits, halves
// away from zero, from the value's 18-digit decimal expansion; zero and
// negative zero give "0.0000E+000".
std::string formatE(long double value, char separator);

// The same digits rule to `digits` significant digits (1 to 17), with no
// padding: "8.0000E+001" at five, "8.00E+001" at three.
inline constexpr int kMostSignificantDigits = 17;
std::string formatSignificant(long double value, int digits, char separator);

// The shortest text that reads back as the same double ("0.1", "1e-05"),
// with the decimal separator: full precision, as a spreadsheet reads it.
std::string shortest(double value, char separator);

} // namespace aqualis::text
