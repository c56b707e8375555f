// The command-line calculator: one state, a table, or a file of requests,
// each through the same request function as the window's PROP button.
#pragma once

#include "PropRequest.h"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace aqualis::cli {

enum class Format { Text, Full, Json, Csv };

// The quantity given with the pressure, and the option it selects.
struct Given2nd {
    char name;           // 'T', 'h', 's' or 'x'
    std::int32_t option; // 1, 2, 3, 4
};
std::optional<Given2nd> quantityNamed(std::string_view name);

// The six box texts of a request for pressure `p` (bar) and `value` of the
// quantity; the boxes the option does not use hold "0".
RequestTexts requestFor(const std::string& p, Given2nd q, const std::string& value);

// The values of a range: "start:stop:step" (stop included) or "a,b,c".
// nullopt when the text is no range.
std::optional<std::vector<std::string>> expandRange(std::string_view text);

// A result's eight quantities in the window's units (DisplayValues), stored
// as doubles.
std::vector<double> displayValues(const RequestResult& r);

// A number with 17 significant digits, or the shortest text that reads back
// exactly; both independent of any locale.
std::string significant17(double value);
std::string shortest(double value);

const char* regionName(std::int32_t region);

// One line of the batch mode for one input line (without its line end).
std::string batchLine(std::string_view line, Format format);

// The whole batch mode: lines from `in`, answers to `out`. Returns the
// number of failed lines.
long runBatch(std::FILE* in, std::FILE* out, Format format);

} // namespace aqualis::cli
