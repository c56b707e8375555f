// SPDX-License-Identifier: GPL-3.0-or-later
// The recogniser of the program's own messages, for the tests and the fuzz
// targets: it proves that nothing but the program's messages ever reaches
// the user, whatever was typed or read.
#pragma once

#include <string_view>

namespace aqualis::testing {

// True when `message` is one of the texts of errors.h (for any quoted text
// or error number).
bool isSystemMessage(std::string_view message);

} // namespace aqualis::testing
