// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of aqualis-cli, and the "NAME=VALUE" pairs that its
// command line and its --lines input share.
#pragma once

#include "calculation/Processes.h"
#include "solve/InputPairs.h"
#include "solve/Record.h"
#include "state/Quantities.h"
#include "state/Units.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace aqualis::cli {

enum class Mode { OneState, Table, Process, Cycle, Batch, Lines, Help, Version };

// How numbers are written: the window's "%15.5e" texts, 17 significant
// digits, or records of the shortest texts that read back exactly.
enum class Format { Text, Full, Json, Csv };

// A mistake in the command line: the message, then the usage lines, and
// exit status 2.
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// One "NAME=VALUE" with a quantity's key as the name; the value still text.
struct Assignment {
    Quantity quantity;
    std::string value;
};

// The two values of a state (or of a table's two axes) in the order of
// their pair, still text.
struct PairRequest {
    InputPair pair;
    std::string first, second;
};

// A process of the process and cycle modes, its values still text:
// "expand p=0.08 eta=0.85", "heat T=480 Tb=1500K".
struct ProcessRequest {
    ProcessKind kind;
    Quantity quantity; // of `value`: p, or T, h or x for heat and cool
    std::string value;
    std::string efficiency; // empty: 1
    std::string boundary;   // empty: none
};

// A step of a chain: a state given by a pair, or a process from the state
// before.
struct Step {
    std::optional<PairRequest> state;
    std::optional<ProcessRequest> process;
};

// A table of more rows than this takes a day; --max-rows raises it.
inline constexpr long long kDefaultMaxRows = 10'000'000;

struct Options {
    Mode mode = Mode::OneState;
    Format format = Format::Text;
    bool formatGiven = false;
    bool all = false;               // --all: derived properties and saturation line in text and csv
    std::optional<FieldSet> fields; // --fields: only these, computed and written
    PairRequest request{};          // State and Table
    long long maxRows = kDefaultMaxRows; // Table: more rows is a usage error
    unsigned jobs = 0;                   // threads; 0: one a core
    bool reuse = true;                   // reuse the saturation line at a pressure
    Units units;                         // --units and --unit
    std::vector<Step> steps;             // Process and Cycle: the state first
    std::optional<double> massFlow;      // Cycle: --mass-flow, kg/s
};

// The arguments after the program name: the options (a long one with its
// argument after "=" or as the next argument; "--" ends them), "table",
// and the NAME=VALUE pairs. Raises UsageError.
Options parseOptions(const std::vector<std::string>& args);

// Two "NAME=VALUE" texts, in either order, as the pair they make. Raises
// the program's Error (BadRequest) with the reason: a request of the
// --lines mode that is refused, and on the command line a usage error.
PairRequest pairOfAssignments(const std::vector<std::string>& texts);

// The steps of the process and cycle modes from their words: the first a
// state, each further one a process (its name and NAME=VALUE words) or,
// after "/", a state. Raises UsageError with the reason.
std::vector<Step> stepsOf(const std::vector<std::string>& words);

// The values of a table's axis, as ReadGivenRange reads them
// ("10:190:20psia"). Raises UsageError with the program's message.
std::vector<GivenValue> rangeValues(Quantity q, const std::string& text, const Units& units);

// Refuses a table of more than maxRows rows, with the count. Raises
// UsageError.
void checkTableSize(std::size_t first, std::size_t second, long long maxRows);

// The usage lines, and the whole help text.
extern const char* const kUsage;
std::string helpText();
// The help's list of the record's fields, made from the record (Record.h)
// so that it names every field there is: indented, in lines of up to 70
// characters.
std::string recordFieldsHelp();

} // namespace aqualis::cli
