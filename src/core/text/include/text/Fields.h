// SPDX-License-Identifier: GPL-3.0-or-later
// A text cut at every separator, for the formats whose fields never hold
// their separator (a line of window requests, a table's axis).
#pragma once

#include <string_view>
#include <vector>

namespace aqualis {

// Every field, empty ones included: "a,,b" is "a", "", "b", and an empty
// text one empty field.
std::vector<std::string_view> SplitFields(std::string_view text, char separator);

} // namespace aqualis
