// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target for the whole property request: the six box texts, split
// from the input at newline bytes, through the same request function as the
// window, with "." and with "," as the separator. Every input must give
// eight texts of 15 characters or an error with one of the program's own
// messages; no crash, no hang (the solvers' iteration limits bound every
// request), no leak.
#include "SystemMessages.h"
#include "platform/diag.h"
#include "equation/PropRequest.h"
#include "text/errors.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// Diagnostic lines are part of the behaviour, not output to keep.
class Discard : public aqualis::diag::Sink {
  public:
    void writeLine(std::string_view) override {}
};

aqualis::RequestTexts split(std::string_view data) {
    std::string parts[6];
    int k = 0;
    for (char c : data) {
        if (c == '\n' && k < 5)
            ++k;
        else
            parts[k].push_back(c);
    }
    return {parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]};
}

void check(const aqualis::RequestTexts& in, char separator) {
    try {
        const aqualis::ResultTexts t = aqualis::RunPropertyRequest(in, separator).texts;
        for (const std::string* s : t.inOrder())
            if (s->size() != 15) std::abort();
    } catch (const aqualis::Error& e) {
        if (!aqualis::testing::isSystemMessage(e.message())) std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Discard discard;
    aqualis::diag::setSink(&discard);
    const aqualis::RequestTexts in =
        split(std::string_view(reinterpret_cast<const char*>(data), size));
    check(in, '.');
    check(in, ',');
    return 0;
}
