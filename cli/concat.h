// SPDX-License-Identifier: GPL-3.0-or-later
// Joining texts into one string in a single allocation.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace aqualis::cli {

inline std::string concat(std::initializer_list<std::string_view> parts) {
    std::size_t size = 0;
    for (std::string_view p : parts)
        size += p.size();
    std::string out;
    out.reserve(size);
    for (std::string_view p : parts)
        out.append(p);
    return out;
}

} // namespace aqualis::cli
