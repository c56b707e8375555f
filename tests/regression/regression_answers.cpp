// SPDX-License-Identifier: GPL-3.0-or-later
// The answers of the regression table: what the library gives for each
// request of tests/regression, in a form that shows every bit.
//
//   regression_answers requests REQUESTS.tsv   the property request of each line
//   regression_answers statefromvt PAIRS.tsv   the fundamental equation at each (v, t)
//
// A request's answer is "ok", the region code, the eight box texts, the
// eleven elements of the result vector as hexadecimal doubles and the
// diagnostic lines written meanwhile; or "error", the message and the
// diagnostic lines. The answers go to standard output; test_regression
// compares them byte for byte with the committed ones.
#include "equation/TH2O_1.h"
#include "platform/diag.h"
#include "platform/fpu.h"
#include "equation/PropRequest.h"
#include "text/errors.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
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

} // namespace

int main(int argc, char** argv) {
    fp::initialise();
    if (argc != 3) {
        std::cerr << "usage: regression_answers requests|statefromvt FILE\n";
        return 2;
    }
    std::ifstream in(argv[2]);
    if (!in) {
        std::cerr << "regression_answers: cannot read " << argv[2] << "\n";
        return 2;
    }
    const std::string mode = argv[1];
    if (mode == "requests") return requests(in);
    if (mode == "statefromvt") return stateFromVT(in);
    std::cerr << "regression_answers: unknown mode " << mode << "\n";
    return 2;
}
