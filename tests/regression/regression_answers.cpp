// SPDX-License-Identifier: GPL-3.0-or-later
// The answers of the regression table: what the library gives for each
// request of tests/regression, in a form that shows every bit.
//
//   regression_answers requests REQUESTS.tsv   the property request of each line
//   regression_answers statefromvt PAIRS.tsv   the fundamental equation at each (v, t)
//   regression_answers table TABLE.csv         every row of a table of states
//   regression_answers runs RUNS.txt PROGRAM   the command-line tool run with each line
//
// A request's answer is "ok", the region code, the eight box texts, the
// eleven elements of the result vector as hexadecimal doubles and the
// diagnostic lines written meanwhile; or "error", the message and the
// diagnostic lines. A table's answer is each row's inputs as read, its
// whole state (every field of WaterState, the process's figures and its
// isentropic state for a row made by one) as hexadecimal doubles, then the
// text the table saves and the export in US units with the cycle's
// summary. A run's answer is its exit status, standard output and
// standard error. The answers go to standard output; test_regression
// compares them byte for byte with the committed ones.
#include "StateTable.h"
#include "TableReader.h"
#include "TableSummary.h"
#include "equation/TH2O_1.h"
#include "platform/diag.h"
#include "platform/fpu.h"
#include "equation/PropRequest.h"
#include "run_program.h"
#include "text/errors.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace aqualis;

class CollectLines : public diag::Sink {
  public:
    void writeLine(std::string_view text) override {
        if (!lines.empty()) lines += " | ";
        lines.append(text);
    }
    std::string lines;
};

std::vector<std::string> fieldsOf(const std::string& line) {
    std::vector<std::string> out;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, '\t'))
        out.push_back(field);
    if (!line.empty() && line.back() == '\t') out.emplace_back();
    return out;
}

std::string hex(double x) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%a", x);
    return buf;
}

int requests(std::istream& in) {
    CollectLines diagnostics;
    diag::setSink(&diagnostics);
    for (std::string line; std::getline(in, line);) {
        const auto f = fieldsOf(line);
        if (f.size() != 7 || f[0].size() != 1) {
            std::cerr << "regression_answers: bad request line: " << line << "\n";
            return 2;
        }
        diagnostics.lines.clear();
        std::string answer;
        try {
            const RequestResult r =
                RunPropertyRequest({f[1], f[2], f[3], f[4], f[5], f[6]}, f[0][0]);
            answer = "ok\t" + std::to_string(r.region);
            for (const std::string* t : r.texts.inOrder())
                answer += '\t' + *t;
            answer += '\t';
            for (std::size_t i = 0; i < r.state.size(); ++i) {
                if (i) answer += ',';
                answer += hex(r.state[i]);
            }
        } catch (const Error& e) {
            answer = "error\t" + e.message();
        }
        std::cout << answer << '\t' << diagnostics.lines << '\n';
    }
    diag::setSink(nullptr);
    return 0;
}

// The four outputs, or the error and which outputs had been written.
int stateFromVT(std::istream& in) {
    for (std::string line; std::getline(in, line);) {
        const auto f = fieldsOf(line);
        if (f.size() != 2) {
            std::cerr << "regression_answers: bad (v, t) line: " << line << "\n";
            return 2;
        }
        const double v = std::strtod(f[0].c_str(), nullptr), t = std::strtod(f[1].c_str(), nullptr);
        const double unset = std::nan("");
        double p = unset, u = unset, h = unset, s = unset;
        std::string answer;
        try {
            StateFromVT(v, t, p, u, h, s);
            answer = "ok\t" + hex(p) + '\t' + hex(u) + '\t' + hex(h) + '\t' + hex(s);
        } catch (const Error& e) {
            answer = "error\t" + e.message() + "\twritten:";
            for (auto [name, x] : {std::pair{"p", p}, {"u", u}, {"h", h}, {"s", s}})
                if (!std::isnan(x)) answer += std::string(" ") + name + "=" + hex(x);
        }
        std::cout << answer << '\n';
    }
    return 0;
}

// A whole state, a part a line, every double as hexadecimal: what the
// table keeps of a row, including what no interface prints (the pressure
// the saturated states were solved at, (dp/dT)_v and (dp/dv)_T).
class StateWriter {
  public:
    explicit StateWriter(std::ostream& out) : out_(out) {}

    void write(const std::string& indent, const WaterState& w) {
        out_ << indent << "vector";
        for (double x : w.vector)
            out_ << ' ' << hex(x);
        out_ << '\n'
             << indent << "region " << w.region << " f " << hex(w.f) << " g " << hex(w.g) << '\n';
        out_ << indent << "derived";
        derived(w.derived);
        out_ << '\n' << indent << "transport";
        transportOf(w.transport);
        out_ << '\n';
        if (!w.sat) {
            out_ << indent << "line none\n";
            return;
        }
        const SaturationLine& l = *w.sat;
        out_ << indent << "line T " << hex(l.T) << " p " << hex(l.p) << " hfg " << hex(l.hfg)
             << " sigma " << (l.sigma ? hex(*l.sigma) : "none") << '\n';
        phase(indent + "liquid", l.liquid);
        phase(indent + "vapour", l.vapour);
    }

  private:
    void derived(const std::optional<DerivedProperties>& d) {
        if (!d) {
            out_ << " none";
            return;
        }
        for (double x :
             {d->rho, d->cv, d->cp, d->w, d->gamma, d->muJT, d->kappaT, d->beta, d->dpdT, d->dpdv})
            out_ << ' ' << hex(x);
    }

    void transportOf(const std::optional<transport::TransportProperties>& t) {
        if (!t) {
            out_ << " none";
            return;
        }
        for (double x : {t->mu, t->nu, t->k, t->alpha, t->Pr})
            out_ << ' ' << hex(x);
    }

    void phase(const std::string& name, const SaturatedPhase& p) {
        out_ << name;
        for (double x : {p.v, p.u, p.h, p.s, p.ex})
            out_ << ' ' << hex(x);
        out_ << " derived";
        derived(p.derived);
        out_ << " transport";
        transportOf(p.transport);
        out_ << '\n';
    }

    std::ostream& out_;
};

std::string givenText(const GivenValue& g) {
    std::string out = hex(g.value);
    if (g.unit) out.append(" ").append(g.unit->name);
    return out;
}

void writeInputs(std::ostream& out, const StateTable& table, const TableRow& row) {
    const RowInputs& in = row.inputs;
    const auto numberOf = [&](RowId id) { return std::to_string(*table.placeOf(id) + 1); };
    if (in.made()) {
        const ProcessInputs& p = in.process();
        out << "  made by " << info(p.kind).key << " from #" << numberOf(in.inlet()) << ": "
            << info(p.quantity).key << ' ' << givenText(p.value) << " eta " << hex(p.efficiency)
            << " Tb " << (p.boundaryT ? givenText(*p.boundaryT) : "none") << '\n';
        return;
    }
    out << "  inputs " << InputName(in);
    for (int which : {1, 2}) {
        out << ' ';
        if (in.givenFrom(which))
            out << '#' << numberOf(in.givenFrom(which));
        else
            out << givenText(in.given(which));
    }
    out << '\n';
}

void writeProcess(std::ostream& out, StateWriter& states, const ProcessResult& made) {
    const Process& p = made.process;
    out << "  process " << info(p.kind).key << ' ' << info(p.target).key << ' ' << hex(p.value)
        << " eta " << hex(p.efficiency) << " Tb "
        << (p.boundaryT ? hex(*p.boundaryT) : std::string("none")) << '\n';
    const ProcessBalance& b = made.balance;
    out << "  balance w " << hex(b.work) << " q " << hex(b.heat) << " heat_exergy "
        << hex(b.heatExergy) << " destroyed " << hex(b.destroyed) << '\n';
    if (made.isentropic) {
        out << "  isentropic outlet\n";
        states.write("    ", *made.isentropic);
    }
}

int table(const std::string& path) {
    std::ostringstream out;
    try {
        const StateTable t = ReadTableFile(path);
        StateWriter states(out);
        for (std::size_t i = 0; i < t.size(); ++i) {
            const TableRow& row = t.row(i);
            out << "row " << i + 1 << ' ' << row.label << '\n';
            writeInputs(out, t, row);
            states.write("  ", row.state);
            if (row.made) writeProcess(out, states, *row.made);
        }
        out << "-- saved\n" << t.toCsv(Units()) << "-- exported in US units, 100 kg/s\n";
        WriteTableExport(t, *Units::System("us"), 100.0,
                         [&](std::string_view piece) { out << piece; });
    } catch (const Error& e) {
        out << "error\t" << e.message() << '\n';
    }
    std::cout << out.str();
    return 0;
}

// A line's words, split at single blanks.
std::vector<std::string> wordsOf(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string w; std::getline(in, w, ' ');)
        out.push_back(w);
    return out;
}

int runs(std::istream& in, const std::string& program) {
    for (std::string line; std::getline(in, line);) {
        const aqualis::testing::ProgramRun r = aqualis::testing::runProgram(program, wordsOf(line));
        std::cout << "$ aqualis-cli " << line << "\n[exit " << r.status << "]\n"
                  << r.out << "[standard error]\n"
                  << r.err;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    fp::initialise();
    const std::string mode = argc > 1 ? argv[1] : "";
    if (argc != (mode == "runs" ? 4 : 3)) {
        std::cerr << "usage: regression_answers requests|statefromvt|table FILE\n"
                     "       regression_answers runs FILE PROGRAM\n";
        return 2;
    }
    std::ifstream in(argv[2]);
    if (!in) {
        std::cerr << "regression_answers: cannot read " << argv[2] << "\n";
        return 2;
    }
    if (mode == "requests") return requests(in);
    if (mode == "statefromvt") return stateFromVT(in);
    if (mode == "table") return table(argv[2]);
    if (mode == "runs") return runs(in, argv[3]);
    std::cerr << "regression_answers: unknown mode " << mode << "\n";
    return 2;
}
