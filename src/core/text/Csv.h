// SPDX-License-Identifier: GPL-3.0-or-later
// Comma-separated values as RFC 4180 has them: fields quoted where they hold
// a comma, a quote or a line end, quotes doubled inside; records ended by
// CR LF or LF.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace aqualis {

// A field as written: quoted only where it must be.
std::string CsvField(std::string_view text);
// A field always quoted (a message, which is text whatever it holds).
std::string CsvQuoted(std::string_view text);
// Fields joined by commas, ended by CR LF.
std::string CsvRecordText(const std::vector<std::string>& fields);

struct CsvRecord {
    std::size_t line; // where it begins, from 1
    std::vector<std::string> fields;
};

struct CsvText {
    std::vector<CsvRecord> records;  // blank lines are no records
    std::size_t unclosedQuoteAt = 0; // the line of a quote never closed, or 0
};

// Every record of a text; a quote never closed ends the reading there.
CsvText ReadCsv(std::string_view text);

} // namespace aqualis
