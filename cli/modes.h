// SPDX-License-Identifier: GPL-3.0-or-later
// The modes of aqualis-cli: one state, a table, requests one a line, and a
// file of window requests. Each writes its answers to `out` and returns the
// number of requests that failed.
#pragma once

#include "io.h"
#include "options.h"
#include "records.h"

namespace aqualis::cli {

// How the options say records are written.
Style styleOf(const Options& o);
// The state of a request's two texts, each read with its unit, computed
// with `what`.
WaterState solve(const PairRequest& r, const Units& units, const Computed& what = {});

long runState(const Options& o, Output& out, Output& err);
long runTable(const Options& o, Output& out, Output& err);
// --lines and --batch (o.mode), the requests from the descriptor `in`.
long runRequestLines(const Options& o, int in, Output& out, Output& err);

// One line of the --lines mode and of the --batch mode, without its line
// end (the record or answer for it).
std::string linesAnswer(const std::string& line, const Options& o, bool& failed);
std::string batchLine(std::string_view line, Format format, bool& failed);

} // namespace aqualis::cli
