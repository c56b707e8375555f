// SPDX-License-Identifier: GPL-3.0-or-later
// The records aqualis-cli writes for a state: the labelled lines of the
// text formats, a JSON object, a CSV header and row. Every record is built
// from values (numbers, the program's messages), never by pasting what the
// user typed, so that any input gives valid JSON and CSV.
#pragma once

#include "PropRequest.h"
#include "WaterState.h"
#include "options.h"

#include <string>
#include <string_view>
#include <vector>

namespace aqualis::cli {

// A number in a format: the "%15.5e" text without its leading blanks
// (Text), 17 significant digits (Full), or the shortest text that reads
// back to the same double (Json, Csv).
std::string numberText(double value, Format format);

// A message with its control characters written out (\r, \n, \t, \xHH for
// the others, a backslash as \\), so that it stays on its line.
std::string escapedControls(std::string_view message);

// A text as a JSON string: quotes, backslashes and control characters
// escaped, a byte that is not UTF-8 as the code point of the same value.
std::string jsonString(std::string_view text);

// A field of a CSV row (RFC 4180): quoted where it holds a comma, a quote
// or a line end.
std::string csvField(std::string_view text);

// A given value of a table, as a JSON member or the first CSV fields.
struct GivenValue {
    Quantity quantity;
    double value;
};

// The JSON record of a state with every quantity, after the given values.
std::string jsonRecord(const WaterState& w, const std::vector<GivenValue>& given = {});
std::string jsonError(const std::string& message, const std::vector<GivenValue>& given = {});

// The CSV header and rows: the given values' columns (key + "_in"), the
// quantities (v to region; with `all` every one), and with `errorColumn` a
// last column for a failure's message.
std::string csvHeader(const std::vector<Quantity>& given, bool all, bool errorColumn);
std::string csvRow(const WaterState& w, Format numbers, bool all,
                   const std::vector<GivenValue>& given, bool errorColumn);
std::string csvErrorRow(const std::string& message, bool all, const std::vector<GivenValue>& given);

// The labelled lines of one state: the window's eight quantities top to
// bottom and the region; with `all` the derived properties and the
// saturated liquid and vapour.
std::string textRecord(const WaterState& w, Format numbers, bool all);

// One answer of the batch mode: "ok", the region and the eight box texts
// (or 17 significant digits), tab-separated; or "error" and the message.
std::string batchAnswer(const RequestResult& r, Format numbers);
std::string batchError(const std::string& message);

} // namespace aqualis::cli
