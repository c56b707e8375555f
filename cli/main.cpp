// aqualis-cli: the thermodynamic properties of water and steam from the
// command line. See usage() for the modes.
#include "cli.h"
#include "platform/diag.h"
#include "platform/errors.h"
#include "platform/fpu.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#ifndef AQUALIS_VERSION
#define AQUALIS_VERSION "unknown"
#endif

using namespace aqualis;
using namespace aqualis::cli;

namespace {

constexpr int kOk = 0, kFailed = 1, kUsage = 2;

const char* const kUsageLine =
    "usage: aqualis-cli [--format text|full|json|csv] p=BAR (T=|h=|s=|x=)VALUE\n"
    "       aqualis-cli [--format ...] table p=RANGE (T|h|s|x)=RANGE\n"
    "       aqualis-cli [--format text|full] --batch < requests\n"
    "       aqualis-cli --help | --version\n";

void usage() {
    std::fputs(kUsageLine, stdout);
    std::fputs(
        R"(
The thermodynamic properties of water and steam, from the triple point to
190 bar and 1300 degC, by the same calculation as the AQUALIS window. Numbers
are written with "." as the decimal separator.

One state
  aqualis-cli p=80 T=480        pressure in bar with one of
                                  T= temperature (degC)       option 1
                                  h= enthalpy (kJ/kg)         option 2
                                  s= entropy (kJ/(kg degC))   option 3
                                  x= quality (0 to 1)         option 4
  Prints each quantity with the window's label and its "%15.5e" text, and
  the region. --format full prints 17 significant digits; --format json and
  --format csv print one record with the fields
    v (m3/kg), T (degC), p (bar), u (kJ/kg), h (kJ/kg), s (kJ/(kg degC)),
    ex (flow exergy, kJ/kg), x (meta-quality), region (1 compressed liquid,
    2 two-phase mixture, 3 superheated vapour, 4 above the critical
    temperature).

A table
  aqualis-cli table p=10:190:20 T=100:600:50
  aqualis-cli table p=1,10,100 x=0:1:0.25
  Every combination of the pressures with the second quantity, as CSV with
  a header row. A range is START:STOP:STEP (STOP included) or a comma list.
  The numbers are "%15.5e" texts (default), 17 significant digits (full) or
  the shortest exact ones (csv); --format json writes one JSON record per
  line instead. A combination that fails has its message in the last
  column.

A file of requests
  printf '1\t80.0\t480.0\t0\t0\t0\n' | aqualis-cli --batch
  Each input line holds six tab-separated fields, the texts of the window's
  boxes Opcao, Ep, ET, Eh, Es and ETit. Each output line is either
    ok  REGION  Ev  ET  Ep  eu  Eh  Es  Eex  ETit      (tab-separated)
  with the eight boxes as the window writes them ("%15.5e", or 17
  significant digits with --format full), or
    error  MESSAGE
  A failing line never stops the lines after it.

The solvers' diagnostic lines go to standard error. Exit status: 0 when
every request succeeded, 1 when any failed, 2 for a usage error.
)",
        stdout);
}

int usageError(const std::string& why) {
    std::fprintf(stderr, "aqualis-cli: %s\n%s", why.c_str(), kUsageLine);
    return kUsage;
}

int failed(const std::string& message) {
    std::fprintf(stderr, "aqualis-cli: %s\n", message.c_str());
    return kFailed;
}

std::optional<Format> formatNamed(std::string_view name) {
    if (name == "text") return Format::Text;
    if (name == "full") return Format::Full;
    if (name == "json") return Format::Json;
    if (name == "csv") return Format::Csv;
    return std::nullopt;
}

// A "name=value" argument.
struct Assignment {
    std::string name, value;
};

std::optional<Assignment> assignment(std::string_view arg) {
    const auto eq = arg.find('=');
    if (eq == std::string_view::npos || eq == 0) return std::nullopt;
    return Assignment{std::string(arg.substr(0, eq)), std::string(arg.substr(eq + 1))};
}

// Pressure and one second quantity, in either order.
struct Given {
    std::string p;
    Given2nd q{};
    std::string value;
};

std::optional<Given> given(const std::vector<std::string>& args, std::string& why) {
    if (args.size() != 2) {
        why = "give the pressure p= and one of T=, h=, s=, x=";
        return std::nullopt;
    }
    Given g;
    bool haveP = false, haveQ = false;
    for (const std::string& arg : args) {
        const auto a = assignment(arg);
        if (!a) {
            why = "'" + arg + "' is not NAME=VALUE";
            return std::nullopt;
        }
        if (a->name == "p" && !haveP) {
            g.p = a->value, haveP = true;
        } else if (const auto q = quantityNamed(a->name); q && !haveQ) {
            g.q = *q, g.value = a->value, haveQ = true;
        } else {
            why = "unexpected '" + arg + "'";
            return std::nullopt;
        }
    }
    if (!haveP || !haveQ) {
        why = "give the pressure p= and one of T=, h=, s=, x=";
        return std::nullopt;
    }
    return g;
}

// A text as a CSV field or a JSON string.
std::string csvQuoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

std::string jsonQuoted(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

const char* const kFieldNames[] = {"v", "T", "p", "u", "h", "s", "ex", "x"};

const char* const kLabels[] = {"Vol. Esp. (m3/kg)",        "Temperatura (°C)", "Pressão (bar)",
                               "Energia Int. (kJ/kg)",     "Entalpia (kJ/kg)", "Entropia (kJ/kg°C)",
                               "Exergia de fluxo (kJ/kg)", "(Meta)Título"};

// The window shows them top to bottom in this order (indexes into the eight).
constexpr int kWindowOrder[] = {2, 1, 4, 5, 7, 0, 3, 6};

// Characters, not bytes, for lining up UTF-8 labels.
std::size_t displayWidth(std::string_view s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        n += (c & 0xC0) != 0x80;
    return n;
}

// The eight quantities' texts, in the order of kFieldNames.
std::array<std::string, 8> numberTexts(const RequestResult& r, Format format) {
    std::array<std::string, 8> out;
    if (format == Format::Text) {
        const auto texts = r.texts.inOrder();
        for (int i = 0; i < 8; ++i)
            out[i] = texts[i]->substr(texts[i]->find_first_not_of(' '));
        return out;
    }
    const std::vector<double> v = displayValues(r);
    for (int i = 0; i < 8; ++i)
        out[i] = format == Format::Full ? significant17(v[i]) : shortest(v[i]);
    return out;
}

std::string jsonRecord(const RequestResult& r, Format numbers) {
    const auto texts = numberTexts(r, numbers);
    std::string out = "{";
    for (int i = 0; i < 8; ++i)
        out += std::string("\"") + kFieldNames[i] + "\": " + texts[i] + ", ";
    return out + "\"region\": " + std::to_string(r.region) + "}";
}

std::string csvHeader() {
    std::string out;
    for (const char* name : kFieldNames)
        out += std::string(name) + ",";
    return out + "region";
}

std::string csvRow(const RequestResult& r, Format numbers) {
    std::string out;
    for (const std::string& text : numberTexts(r, numbers))
        out += text + ",";
    return out + std::to_string(r.region);
}

int oneState(const Given& g, Format format) {
    RequestResult r;
    try {
        r = RunPropertyRequest(requestFor(g.p, g.q, g.value), '.');
    } catch (const Error& e) {
        return failed(e.message());
    }
    switch (format) {
    case Format::Json:
        std::printf("%s\n", jsonRecord(r, Format::Json).c_str());
        break;
    case Format::Csv:
        std::printf("%s\n%s\n", csvHeader().c_str(), csvRow(r, Format::Csv).c_str());
        break;
    case Format::Text:
    case Format::Full:
        const auto texts = numberTexts(r, format);
        for (int i : kWindowOrder) {
            const std::string label = kLabels[i];
            std::printf("%s%*s %s\n", label.c_str(), int(26 - displayWidth(label)), "",
                        texts[i].c_str());
        }
        std::printf("%-26s %s\n", "Region", regionName(r.region));
        break;
    }
    return kOk;
}

int table(const std::vector<std::string>& args, Format format) {
    if (args.size() != 2) return usageError("a table needs p=RANGE and one of T=, h=, s=, x=");
    std::string why;
    const auto g = given(args, why);
    if (!g) return usageError(why);
    const auto pressures = expandRange(g->p);
    if (!pressures) return usageError("'" + g->p + "' is no range (START:STOP:STEP or a,b,c)");
    const auto values = expandRange(g->value);
    if (!values) return usageError("'" + g->value + "' is no range (START:STOP:STEP or a,b,c)");

    const std::string second(1, g->q.name);
    if (format != Format::Json)
        std::printf("p_in,%s_in,%s,error\n", second.c_str(), csvHeader().c_str());
    long failures = 0;
    for (const std::string& p : *pressures)
        for (const std::string& value : *values) {
            RequestResult r;
            try {
                r = RunPropertyRequest(requestFor(p, g->q, value), '.');
            } catch (const Error& e) {
                ++failures;
                std::fprintf(stderr, "aqualis-cli: p=%s %s=%s: %s\n", p.c_str(), second.c_str(),
                             value.c_str(), e.message().c_str());
                if (format == Format::Json)
                    std::printf("{\"p_in\": %s, \"%s_in\": %s, \"error\": %s}\n", p.c_str(),
                                second.c_str(), value.c_str(), jsonQuoted(e.message()).c_str());
                else
                    std::printf("%s,%s,,,,,,,,,,%s\n", p.c_str(), value.c_str(),
                                csvQuoted(e.message()).c_str());
                continue;
            }
            if (format == Format::Json) {
                std::string rec = jsonRecord(r, Format::Json);
                std::printf("{\"p_in\": %s, \"%s_in\": %s, %s\n", p.c_str(), second.c_str(),
                            value.c_str(), rec.c_str() + 1);
            } else {
                std::printf("%s,%s,%s,\n", p.c_str(), value.c_str(), csvRow(r, format).c_str());
            }
        }
    return failures ? kFailed : kOk;
}

} // namespace

int main(int argc, char** argv) {
    fp::initialise();
    // The solvers' diagnostic lines go to standard error, never among the
    // results.
    static diag::DescriptorSink diagnostics(STDERR_FILENO);
    diag::setSink(&diagnostics);

    Format format = Format::Text;
    bool batch = false, isTable = false;
    std::vector<std::string> rest;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            usage();
            return kOk;
        }
        if (arg == "--version") {
            std::printf("aqualis-cli (AQUALIS) %s\n", AQUALIS_VERSION);
            return kOk;
        }
        if (arg == "--batch") {
            batch = true;
        } else if (arg == "--format" || arg.substr(0, 9) == "--format=") {
            std::string_view name = arg.size() > 8 ? arg.substr(9) : std::string_view{};
            if (arg == "--format") {
                if (++i == argc) return usageError("--format needs text, full, json or csv");
                name = argv[i];
            }
            const auto f = formatNamed(name);
            if (!f) return usageError("unknown format '" + std::string(name) + "'");
            format = *f;
        } else if (arg == "table" && rest.empty() && !isTable) {
            isTable = true;
        } else if (arg.substr(0, 1) == "-") {
            return usageError("unknown option '" + std::string(arg) + "'");
        } else {
            rest.emplace_back(arg);
        }
    }

    if (batch) {
        if (isTable || !rest.empty())
            return usageError("--batch takes its requests from standard input");
        if (format == Format::Json || format == Format::Csv)
            return usageError("--batch writes box texts: --format text or full");
        return runBatch(stdin, stdout, format) ? kFailed : kOk;
    }
    if (isTable) return table(rest, format);
    if (rest.empty()) return usageError("nothing to calculate");
    std::string why;
    const auto g = given(rest, why);
    if (!g) return usageError(why);
    return oneState(*g, format);
}
