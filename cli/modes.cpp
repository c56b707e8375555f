// SPDX-License-Identifier: GPL-3.0-or-later
#include "modes.h"

#include "InputPairs.h"
#include "PropRequest.h"
#include "concat.h"
#include "engine.h"
#include "platform/errors.h"
#include "records.h"

#include <sstream>

#include <unistd.h>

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

unsigned jobsOf(const Options& o) {
    return o.jobs ? o.jobs : onlineCores();
}

// A line of the input, or the mark of one too long to keep.
struct Line {
    std::string text;
    bool tooLong = false;
};

constexpr const char* kTooLong = "line longer than 1 MiB";

} // namespace

unsigned onlineCores() {
    const long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? static_cast<unsigned>(n) : 1;
}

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

    struct Cell {
        double a, b;
    };
    const auto failedCell = [&](const Cell& c, const std::string& message) {
        const std::vector<GivenValue> given = givenOf(o.request.pair, c.a, c.b);
        Answer answer;
        answer.failed = true;
        answer.err = concat({"aqualis-cli: ", info(pair.first).key, "=",
                             numberText(c.a, Format::Json), " ", info(pair.second).key, "=",
                             numberText(c.b, Format::Json), ": ", escapedControls(message), "\n"});
        answer.out = (json ? jsonError(message, given) : csvErrorRow(message, o.all, given)) + "\n";
        return answer;
    };
    Answers<Cell> answers(
        jobsOf(o),
        [&](const Cell& c) {
            try {
                const WaterState w = solve(o.request.pair, c.a, c.b);
                const std::vector<GivenValue> given = givenOf(o.request.pair, c.a, c.b);
                return Answer{
                    (json ? jsonRecord(w, given) : csvRow(w, o.format, o.all, given, true)) + "\n",
                    "",
                    false,
                    {}};
            } catch (const Error& e) {
                return failedCell(c, e.message());
            }
        },
        failedCell, out, err);
    for (double a : firsts)
        for (double b : seconds)
            answers.add({a, b});
    answers.finish();
    return answers.failures();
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

namespace {

std::string linesError(const std::string& message, const Options& o) {
    return o.format == Format::Json ? jsonError(message) : csvErrorRow(message, o.all, {});
}

// Reads every line into `answers`; before the reader waits for more input,
// the answers so far are written out and flushed.
void answerEveryLine(int fd, Answers<Line>& answers, Output& out) {
    LineReader in(fd, [&] {
        answers.finish();
        out.flush();
    });
    Line line;
    while (in.next(line.text, line.tooLong)) {
        const std::size_t size = line.text.size();
        answers.add(std::move(line), size);
        line = Line{};
    }
    answers.finish();
}

} // namespace

long runLines(const Options& o, int in, Output& out, Output& err) {
    if (o.format == Format::Csv) out.line(csvHeader({}, o.all, true));
    const auto refuse = [&](const Line&, const std::string& message) {
        return Answer{linesError(message, o) + "\n", "", true, {}};
    };
    Answers<Line> answers(
        jobsOf(o),
        [&](const Line& line) {
            if (line.tooLong) return refuse(line, kTooLong);
            bool failed = true;
            std::string text = linesAnswer(line.text, o, failed);
            return Answer{text + "\n", "", failed, {}};
        },
        refuse, out, err);
    answerEveryLine(in, answers, out);
    return answers.failures();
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

long runBatch(const Options& o, int in, Output& out, Output& err) {
    const auto refuse = [](const Line&, const std::string& message) {
        return Answer{batchError(message) + "\n", "", true, {}};
    };
    Answers<Line> answers(
        jobsOf(o),
        [&](const Line& line) {
            if (line.tooLong) return refuse(line, kTooLong);
            bool failed = true;
            std::string text = batchLine(line.text, o.format, failed);
            return Answer{text + "\n", "", failed, {}};
        },
        refuse, out, err);
    answerEveryLine(in, answers, out);
    return answers.failures();
}

} // namespace aqualis::cli
