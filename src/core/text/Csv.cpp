// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/Csv.h"

#include <algorithm>
#include <array>

namespace aqualis {

std::string CsvQuoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string CsvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    return CsvQuoted(text);
}

std::string CsvRecordText(const std::vector<std::string>& fields) {
    std::string out;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) out += ',';
        out += fields[i];
    }
    return out + "\r\n";
}

namespace {

bool startsFormula(char c) {
    return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r';
}

// Whether the text is apostrophes (`apostrophes` or more) and then the start
// of a formula.
bool formulaAfterApostrophes(std::string_view text, std::size_t apostrophes) {
    const std::size_t first = text.find_first_not_of('\'');
    return first != std::string_view::npos && first >= apostrophes && startsFormula(text[first]);
}

} // namespace

std::string SpreadsheetText(std::string_view text) {
    // Apostrophes already there are kept, and one more put before them, so
    // that TypedText gives back exactly what was typed.
    std::string out;
    if (formulaAfterApostrophes(text, 0)) out.push_back('\'');
    return out.append(text);
}

std::string_view TypedText(std::string_view field) {
    if (!formulaAfterApostrophes(field, 1)) return field;
    return field.substr(1);
}

// --- Reading ---------------------------------------------------------------------

CsvReader::CsvReader(char separator, CsvLimits limits) : separator_(separator), limits_(limits) {}

void CsvReader::stop(CsvProblem problem, std::size_t line) {
    if (problem_ != CsvProblem::None) return;
    problem_ = problem;
    problemLine_ = line;
}

void CsvReader::append(char c) {
    append(std::string_view(&c, 1));
}

void CsvReader::append(std::string_view text) {
    if (field_.size() + text.size() > limits_.mostFieldBytes) {
        stop(CsvProblem::FieldTooLong, record_.line);
        return;
    }
    if (fields_ < limits_.keptFields) field_.append(text);
}

void CsvReader::endField() {
    if (++fields_ > limits_.mostFields) {
        stop(CsvProblem::TooManyFields, record_.line);
        return;
    }
    if (fields_ <= limits_.keptFields) record_.fields.push_back(std::move(field_));
    field_.clear();
}

void CsvReader::endRecord(std::vector<CsvRecord>& out) {
    // A blank line is no record.
    const bool blank = fields_ == 1 && (record_.fields.empty() || record_.fields[0].empty());
    record_.fieldCount = fields_;
    if (!blank && problem_ == CsvProblem::None) out.push_back(std::move(record_));
    record_ = CsvRecord{line_, {}};
    record_.fields.reserve(std::min<std::size_t>(limits_.keptFields, 32));
    fields_ = 0;
    recordStarted_ = false;
}

void CsvReader::detectSeparator() {
    std::array<std::size_t, 3> counts{};
    constexpr std::array<char, 3> candidates = {',', ';', '\t'};
    bool quoted = false;
    for (char c : firstLine_) {
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == '\n') break;
        for (std::size_t k = 0; k < candidates.size(); ++k)
            if (c == candidates[k]) ++counts[k];
    }
    const auto most = std::max_element(counts.begin(), counts.end());
    separator_ = *most == 0 ? ',' : candidates[static_cast<std::size_t>(most - counts.begin())];
}

void CsvReader::feed(std::string_view piece, std::vector<CsvRecord>& out) {
    if (separator_ != 0) {
        take(piece, out);
        return;
    }
    // The first line decides; it is held until it is whole (or long past
    // what a header holds).
    constexpr std::size_t kMostHeldBytes = 1 << 20;
    firstLine_.append(piece);
    if (firstLine_.find('\n') == std::string::npos && firstLine_.size() < kMostHeldBytes) return;
    detectSeparator();
    const std::string held = std::move(firstLine_);
    firstLine_.clear();
    take(held, out);
}

void CsvReader::take(std::string_view text, std::vector<CsvRecord>& out) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && problem_ == CsvProblem::None) {
        if (!recordStarted_) {
            recordStarted_ = true;
            record_.line = line_;
        }
        const char c = text[i];
        switch (state_) {
        case State::FieldStart:
            if (c == '"') {
                state_ = State::Quoted;
                quoteLine_ = line_;
                ++i;
                continue;
            }
            state_ = State::Unquoted;
            [[fallthrough]];
        case State::Unquoted: {
            // Up to the next character that means something here.
            std::size_t end = i;
            while (end < n && text[end] != separator_ && text[end] != '\n' && text[end] != '\r')
                ++end;
            append(text.substr(i, end - i));
            i = end;
            if (i == n) break;
            const char stop = text[i++];
            if (stop == separator_) {
                endField();
                state_ = State::FieldStart;
            } else if (stop == '\n') {
                endField();
                ++line_;
                endRecord(out);
                state_ = State::FieldStart;
            } else {
                state_ = State::CarriageReturn;
            }
            break;
        }
        case State::CarriageReturn:
            if (c == '\n') {
                ++i;
                endField();
                ++line_;
                endRecord(out);
                state_ = State::FieldStart;
            } else {
                // A CR alone is part of the field.
                append('\r');
                state_ = State::Unquoted;
            }
            break;
        case State::Quoted: {
            std::size_t end = i;
            while (end < n && text[end] != '"') {
                if (text[end] == '\n') ++line_;
                ++end;
            }
            append(text.substr(i, end - i));
            i = end;
            if (i < n) {
                ++i;
                state_ = State::QuoteInQuoted;
            }
            break;
        }
        case State::QuoteInQuoted:
            if (c == '"') {
                append('"');
                ++i;
                state_ = State::Quoted;
            } else {
                // The field's closing quote; what follows it up to the
                // field's end is the field's too.
                state_ = State::Unquoted;
            }
            break;
        }
    }
}

void CsvReader::finish(std::vector<CsvRecord>& out) {
    if (separator_ == 0) {
        detectSeparator();
        std::string first = std::move(firstLine_);
        firstLine_.clear();
        take(first, out);
    }
    if (problem_ != CsvProblem::None) return;
    switch (state_) {
    case State::Quoted:
        stop(CsvProblem::UnclosedQuote, quoteLine_);
        return;
    case State::CarriageReturn:
        append('\r');
        break;
    case State::FieldStart:
        if (!recordStarted_) return; // the text ended with its last line's end
        break;
    case State::Unquoted:
    case State::QuoteInQuoted:
        break;
    }
    endField();
    endRecord(out);
}

CsvText ReadCsv(std::string_view text) {
    CsvText out;
    CsvReader reader;
    reader.feed(text, out.records);
    reader.finish(out.records);
    if (reader.problem() == CsvProblem::UnclosedQuote) out.unclosedQuoteAt = reader.problemLine();
    return out;
}

} // namespace aqualis
