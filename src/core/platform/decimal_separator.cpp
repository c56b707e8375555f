// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/decimal_separator.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

#include <langinfo.h>
#include <locale.h>

namespace aqualis::locale {

namespace {

// The locale name that governs numbers, as the C library would choose it.
std::string numericLocaleName() {
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) return value;
    }
    return "C";
}

std::atomic<char>& cached() {
    static std::atomic<char> separator{separatorOfLocale(numericLocaleName())};
    return separator;
}

} // namespace

char separatorOfLocale(std::string_view name) {
    const std::string n(name);
    locale_t loc = newlocale(LC_NUMERIC_MASK, n.c_str(), static_cast<locale_t>(0));
    if (loc == static_cast<locale_t>(0)) return '.';
    const char* radix = nl_langinfo_l(RADIXCHAR, loc);
    const char separator = radix && std::strlen(radix) == 1 ? radix[0] : '.';
    freelocale(loc);
    return separator;
}

char decimalSeparator() {
    return cached().load(std::memory_order_relaxed);
}

char refreshDecimalSeparator() {
    const char separator = separatorOfLocale(numericLocaleName());
    cached().store(separator, std::memory_order_relaxed);
    return separator;
}

} // namespace aqualis::locale
