// SPDX-License-Identifier: GPL-3.0-or-later
#include "modes.h"

#include "InputPairs.h"
#include "PropRequest.h"
#include "concat.h"
#include "platform/errors.h"
#include "records.h"

#include <sstream>

namespace aqualis::cli {

namespace {

WaterState solve(InputPair pair, double first, double second) {
    return SolveStateFromUser(pair, first, second);
}

std::vector<GivenValue> givenOf(InputPair pair, double first, double second) {
    const PairInfo& i = pairInfo(pair);
    return {{i.first, first}, {i.second, second}};
}

// Splits a --lines request at blanks and tabs.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

std::vector<std::string_view> fieldsOf(std::string_view line) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = line.find('\t', start);
        parts.push_back(line.substr(start, at == std::string_view::npos ? at : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

} // namespace

long runState(const Options& o, Output& out, Output& err) {
    WaterState w;
    try {
        w = solve(o.request.pair, valueOf(o.request.first), valueOf(o.request.second));
    } catch (const Error& e) {
        err.line("aqualis-cli: " + escapedControls(e.message()));
        return 1;
    }
    switch (o.format) {
    case Format::Json:
        out.line(jsonRecord(w));
        break;
    case Format::Csv:
        out.line(csvHeader({}, o.all, false));
        out.line(csvRow(w, Format::Csv, o.all, {}, false));
        break;
    case Format::Text:
    case Format::Full:
        out.write(textRecord(w, o.format, o.all));
        break;
    }
    return 0;
}

long runTable(const Options& o, Output& out, Output& err) {
    const std::vector<double> firsts = rangeValues(o.request.first);
    const std::vector<double> seconds = rangeValues(o.request.second);
    checkTableSize(firsts.size(), seconds.size(), o.maxRows);
    const PairInfo& pair = pairInfo(o.request.pair);
    const bool json = o.format == Format::Json;
    if (!json) out.line(csvHeader({pair.first, pair.second}, o.all, true));
    long failures = 0;
    for (double a : firsts)
        for (double b : seconds) {
            const std::vector<GivenValue> given = givenOf(o.request.pair, a, b);
            try {
                const WaterState w = solve(o.request.pair, a, b);
                out.line(json ? jsonRecord(w, given) : csvRow(w, o.format, o.all, given, true));
            } catch (const Error& e) {
                ++failures;
                err.line(concat({"aqualis-cli: ", info(pair.first).key, "=",
                                 numberText(a, Format::Json), " ", info(pair.second).key, "=",
                                 numberText(b, Format::Json), ": ", escapedControls(e.message())}));
                out.line(json ? jsonError(e.message(), given)
                              : csvErrorRow(e.message(), o.all, given));
            }
        }
    return failures;
}

std::string linesAnswer(const std::string& line, const Options& o, bool& failed) {
    const bool json = o.format == Format::Json;
    failed = true;
    std::string message;
    try {
        const PairRequest r = pairOfAssignments(words(line));
        const WaterState w = solve(r.pair, valueOf(r.first), valueOf(r.second));
        failed = false;
        return json ? jsonRecord(w) : csvRow(w, Format::Csv, o.all, {}, true);
    } catch (const UsageError& e) {
        message = e.what();
    } catch (const Error& e) {
        message = e.message();
    }
    return json ? jsonError(message) : csvErrorRow(message, o.all, {});
}

long runLines(const Options& o, LineReader& in, Output& out) {
    if (o.format == Format::Csv) out.line(csvHeader({}, o.all, true));
    long failures = 0;
    std::string line;
    bool tooLong = false;
    while (in.next(line, tooLong)) {
        bool failed = true;
        std::string answer;
        if (tooLong) {
            const std::string message = "line longer than 1 MiB";
            answer =
                o.format == Format::Json ? jsonError(message) : csvErrorRow(message, o.all, {});
        } else {
            answer = linesAnswer(line, o, failed);
        }
        failures += failed;
        out.line(answer);
    }
    return failures;
}

std::string batchLine(std::string_view line, Format format, bool& failed) {
    failed = true;
    const auto f = fieldsOf(line);
    if (f.size() != 6)
        return batchError("expected 6 tab-separated fields (Opcao, Ep, ET, Eh, Es, ETit), found " +
                          std::to_string(line.empty() ? 0 : f.size()));
    const RequestTexts in{std::string(f[0]), std::string(f[1]), std::string(f[2]),
                          std::string(f[3]), std::string(f[4]), std::string(f[5])};
    try {
        const RequestResult r = RunPropertyRequest(in, '.');
        failed = false;
        return batchAnswer(r, format);
    } catch (const Error& e) {
        return batchError(e.message());
    }
}

long runBatch(const Options& o, LineReader& in, Output& out) {
    long failures = 0;
    std::string line;
    bool tooLong = false;
    while (in.next(line, tooLong)) {
        bool failed = true;
        const std::string answer =
            tooLong ? batchError("line longer than 1 MiB") : batchLine(line, o.format, failed);
        failures += failed;
        out.line(answer);
    }
    return failures;
}

} // namespace aqualis::cli
