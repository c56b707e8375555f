// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target for the number and integer readers and the readers of
// numbers with units (a value, a table's axis): every input gives a value
// or the exact error text (for those with units, one of the program's
// messages), never a crash or undefined behaviour.
//
// The first byte picks the separator ("." or ","), the rest is the text.
#include "SystemMessages.h"
#include "state/Units.h"
#include "text/errors.h"
#include "platform/numtext.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

static bool sameText(const aqualis::Error& e, const std::string& expected) {
    return e.message() == expected;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace aqualis;
    using testing::isSystemMessage;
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

    const Quantity q = static_cast<Quantity>((data[0] >> 1) % kQuantityCount);
    try {
        const GivenValue g = ReadGiven(q, text, Units(), separator);
        if (g.unit == nullptr || g.unit->dimension != info(q).dimension) std::abort();
    } catch (const Error& e) {
        if (!isSystemMessage(e.message())) std::abort();
    }
    try {
        const std::vector<GivenValue> axis = ReadGivenRange(q, text, Units());
        if (axis.empty() || axis.size() > static_cast<std::size_t>(kMostRangeValues)) std::abort();
    } catch (const Error& e) {
        if (!isSystemMessage(e.message())) std::abort();
    }
    return 0;
}
