// SPDX-License-Identifier: GPL-3.0-or-later
// aqualis-cli: the thermodynamic properties of water and steam from the
// command line. The modes are in modes.h and cycles.h, the command line in
// options.h.
#include "Version.h"
#include "cycles.h"
#include "equation/Formulation1969.h"
#include "io.h"
#include "modes.h"
#include "options.h"
#include "platform/descriptors.h"
#include "platform/diag.h"
#include "platform/fpu.h"
#include "records.h"
#include "text/errors.h"

#include <new>
#include <string>
#include <vector>

#include <unistd.h>

using namespace aqualis;
using namespace aqualis::cli;

namespace {

// The exit statuses, as --help lists them.
constexpr int kOk = 0, kFailed = 1, kUsageStatus = 2, kStreamFailed = 3;

long run(const Options& o, Output& out, Output& err) {
    switch (o.mode) {
    case Mode::Help:
        out.write(helpText());
        return 0;
    case Mode::Version:
        out.line(std::string("aqualis-cli (AQUALIS) ") + aqualis::kVersion);
        return 0;
    case Mode::OneState:
        return runState(o, out, err);
    case Mode::Table:
        return runTable(o, out, err);
    case Mode::Process:
        return runProcess(o, out, err);
    case Mode::Cycle:
        return runCycle(o, out, err);
    case Mode::Lines:
    case Mode::Batch:
        return runRequestLines(o, STDIN_FILENO, out, err);
    }
    return 0;
}

// Memory ran out: what was answered goes out, and the status says that the
// rest is missing.
int outOfMemory(Output& out, Output& err) {
    try {
        out.close();
    } catch (const StreamError&) {
        // The answers are lost either way; memory is what stopped the run.
    }
    err.write("aqualis-cli: out of memory: the results stop here\n");
    err.flush();
    return kStreamFailed;
}

} // namespace

int main(int argc, char** argv) {
    fp::initialise();
    // A reader of the messages that goes away must not end a run whose
    // results go elsewhere: only the results' writer ends it by SIGPIPE.
    platform::IgnoreBrokenPipe();
    // The solvers' diagnostic lines go to standard error, never among the
    // results.
    static diag::DescriptorSink diagnostics(STDERR_FILENO);
    diag::setSink(&diagnostics);

    Output out(STDOUT_FILENO), err(STDERR_FILENO, Output::Failures::Ignore);
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        const Options o = parseOptions(args);
        SetSaturationReuse(o.reuse);
        const long failures = run(o, out, err);
        out.close();
        err.flush();
        return failures ? kFailed : kOk;
    } catch (const UsageError& e) {
        err.write("aqualis-cli: " + messages::withShortQuote(e.what(), kMostQuoted) + "\n" +
                  kUsage);
        err.flush();
        return kUsageStatus;
    } catch (const StreamError& e) {
        err.line(std::string("aqualis-cli: ") + e.what());
        err.flush();
        return kStreamFailed;
    } catch (const std::bad_alloc&) {
        return outOfMemory(out, err);
    }
}
