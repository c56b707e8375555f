// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target for the number and integer readers: every input gives a value
// or the exact error text, never a crash or undefined behaviour.
//
// The first byte picks the separator ("." or ","), the rest is the text.
#include "text/errors.h"
#include "text/numtext.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

static bool sameText(const aqualis::Error& e, const std::string& expected) {
    return e.message() == expected;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace aqualis;
    if (size == 0) return 0;
    const char separator = (data[0] & 1) ? ',' : '.';
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    try {
        const long double v = text::readNumber(text, separator);
        if (std::isnan(v) || std::isinf(v)) std::abort(); // the grammar has neither
        // What is read can be stored (or overflows with its message) and written.
        try {
            (void)text::storeDouble(v);
        } catch (const Error& e) {
            if (e.kind() != ErrorKind::Overflow || e.message() != messages::kOverflow) std::abort();
        }
        const std::string shown = text::formatE(v, separator);
        if (shown.size() < 15) std::abort();
        if (text::formatE(text::readNumber(shown, separator), separator) != shown) std::abort();
    } catch (const Error& e) {
        if (e.kind() != ErrorKind::BadNumber || !sameText(e, messages::badNumber(text)))
            std::abort();
    }

    try {
        (void)text::readInteger(text);
    } catch (const Error& e) {
        if (e.kind() != ErrorKind::BadInteger || !sameText(e, messages::badInteger(text)))
            std::abort();
    }
    return 0;
}
