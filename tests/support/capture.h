// SPDX-License-Identifier: GPL-3.0-or-later
// Collects the diagnostic lines written during a test.
#pragma once

#include "platform/diag.h"

#include <string>
#include <string_view>
#include <vector>

namespace aqualis::testing {

class CapturedLines : public diag::Sink {
  public:
    CapturedLines() { diag::setSink(this); }
    ~CapturedLines() override { diag::setSink(nullptr); }
    void writeLine(std::string_view text) override { lines.emplace_back(text); }
    std::vector<std::string> lines;
};

} // namespace aqualis::testing
