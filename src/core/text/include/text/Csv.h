// SPDX-License-Identifier: GPL-3.0-or-later
// Comma-separated values as RFC 4180 has them: fields quoted where they hold
// a comma, a quote or a line end, quotes doubled inside; records ended by
// CR LF or LF. Read back piece by piece (a file as it is read, never whole
// in memory), with the field separator a spreadsheet chose (";" where the
// decimal separator is ","), and within bounds a hostile file cannot push.
#pragma once

#include <cstddef>
#include <cstdint>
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

// A text a spreadsheet must show as text, never run: one that begins (after
// any apostrophes) with a character a spreadsheet takes for the start of a
// formula (=, +, -, @, a tab or a CR) gets an apostrophe before it, which
// spreadsheets read as "text follows". Numbers never pass through here.
std::string SpreadsheetText(std::string_view text);
// The text as it was before SpreadsheetText: one apostrophe fewer where
// SpreadsheetText put one.
std::string_view TypedText(std::string_view field);

struct CsvRecord {
    std::size_t line; // where it begins, from 1
    std::vector<std::string> fields;
    std::size_t fieldCount = 0; // the fields it has, kept or not
};

// What stopped a reading short.
enum class CsvProblem {
    None,
    UnclosedQuote, // a quote never closed, at the line it opened
    FieldTooLong,  // a field longer than the reader's bound
    TooManyFields, // a record with more fields than the reader's bound
};

// Bounds, so that what a file holds cannot take the memory it asks for.
struct CsvLimits {
    std::size_t mostFieldBytes = SIZE_MAX;
    std::size_t mostFields = SIZE_MAX;
    // The fields kept of each record; the others are counted (and bounded)
    // but not kept.
    std::size_t keptFields = SIZE_MAX;
};

// A reader fed the text in pieces. The field separator is the one given,
// or, given none (0), the one of ",", ";" and tab that the first line
// holds most often outside quotes ("," where it holds none).
class CsvReader {
  public:
    explicit CsvReader(char separator = ',', CsvLimits limits = {});

    // The records that the text fed so far completes are added to `out`;
    // after a problem nothing more is read.
    void feed(std::string_view piece, std::vector<CsvRecord>& out);
    // The end of the text: its last record, if it does not end in a line end.
    void finish(std::vector<CsvRecord>& out);

    char separator() const { return separator_; }
    CsvProblem problem() const { return problem_; }
    std::size_t problemLine() const { return problemLine_; }

  private:
    enum class State { FieldStart, Unquoted, Quoted, QuoteInQuoted, CarriageReturn };
    void take(std::string_view piece, std::vector<CsvRecord>& out);
    void detectSeparator();
    void append(char c);
    void append(std::string_view text);
    void endField();
    void endRecord(std::vector<CsvRecord>& out);
    void stop(CsvProblem problem, std::size_t line);

    char separator_;
    CsvLimits limits_;
    std::string firstLine_; // held until the separator is known
    State state_ = State::FieldStart;
    CsvRecord record_{1, {}};
    std::string field_;
    std::size_t fields_ = 0; // of the record, kept or not
    bool recordStarted_ = false;
    std::size_t line_ = 1, quoteLine_ = 0;
    CsvProblem problem_ = CsvProblem::None;
    std::size_t problemLine_ = 0;
};

struct CsvText {
    std::vector<CsvRecord> records;  // blank lines are no records
    std::size_t unclosedQuoteAt = 0; // the line of a quote never closed, or 0
};

// Every record of a whole text, comma-separated; a quote never closed ends
// the reading there.
CsvText ReadCsv(std::string_view text);

} // namespace aqualis
