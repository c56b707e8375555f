// SPDX-License-Identifier: GPL-3.0-or-later
// A label in the program's two languages. Portuguese is the window's, and
// the language of every text a user reads (the text record, the table of
// states); English is that of the keys and of the words that the JSON and
// CSV records and the Python package carry as data ("superheated vapour").
// Each table of labels holds both, side by side, and each interface reads
// the one it speaks.
#pragma once

#include <string_view>

namespace aqualis {

enum class Language { Portuguese, English };

struct Label {
    std::string_view portuguese;
    std::string_view english;

    constexpr std::string_view in(Language language) const {
        return language == Language::Portuguese ? portuguese : english;
    }
    constexpr bool empty() const { return portuguese.empty() && english.empty(); }
    constexpr bool operator==(const Label&) const = default;
};

} // namespace aqualis
