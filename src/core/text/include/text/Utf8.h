// SPDX-License-Identifier: GPL-3.0-or-later
// UTF-8 as the program's texts hold it (labels, messages, file contents).
#pragma once

#include <cstddef>
#include <string_view>

namespace aqualis {

// The length of the multi-byte UTF-8 sequence at s[i], or 0 where the bytes
// are none (a single byte, an overlong form or a surrogate included).
std::size_t Utf8SequenceLength(std::string_view s, std::size_t i);

// Whether the whole text is UTF-8.
bool IsUtf8(std::string_view s);

} // namespace aqualis
