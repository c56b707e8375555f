// SPDX-License-Identifier: GPL-3.0-or-later
// The process and cycle modes of aqualis-cli: a chain of processes from a
// state, each answered with its work, heat and exergy and its outlet; and a
// cycle of states and processes answered with its summary. Each writes to
// `out`, says a failure on `err` and returns the number of failures.
#pragma once

#include "io.h"
#include "options.h"

namespace aqualis::cli {

long runProcess(const Options& o, Output& out, Output& err);
long runCycle(const Options& o, Output& out, Output& err);

} // namespace aqualis::cli
