// SPDX-License-Identifier: GPL-3.0-or-later
// The user's decimal separator, for reading and writing numbers.
//
// On this platform it is the decimal point of the numeric locale named by
// the environment (LC_ALL, else LC_NUMERIC, else LANG), read once at first
// use and again on demand (the window does so when the system announces a
// change of its settings). "." where it cannot be read: no such variable, a
// locale that is not installed, or a separator that is not one byte.
#pragma once

#include <string_view>

namespace aqualis::locale {

char decimalSeparator();

// Reads the setting again; returns the new separator.
char refreshDecimalSeparator();

// The separator of the named locale, "." where it cannot be read.
char separatorOfLocale(std::string_view name);

} // namespace aqualis::locale
