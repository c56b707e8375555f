// SPDX-License-Identifier: GPL-3.0-or-later
// A locale whose decimal separator is a comma, made where the tests may
// write when the machine has none installed.
#pragma once

#include <clocale>
#include <cstdlib>
#include <string>

namespace aqualis::testing {

// The name of a comma locale that the C library can now load (LOCPATH may
// point into `scratchDir`), or "" where none can be had.
inline std::string commaLocale(const std::string& scratchDir) {
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    auto loads = [&](const char* name) {
        const bool ok = std::setlocale(LC_NUMERIC, name) != nullptr;
        std::setlocale(LC_NUMERIC, saved.c_str());
        return ok;
    };
    for (const char* name : {"pt_BR.UTF-8", "pt_BR.utf8", "de_DE.UTF-8"})
        if (loads(name)) return name;
    const std::string dir = scratchDir + "/aqualis-locales";
    const std::string cmd = "mkdir -p '" + dir + "' && localedef -i pt_BR -f UTF-8 '" + dir +
                            "/pt_BR.UTF-8' >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) return "";
    setenv("LOCPATH", dir.c_str(), 1);
    return loads("pt_BR.UTF-8") ? "pt_BR.UTF-8" : "";
}

} // namespace aqualis::testing
