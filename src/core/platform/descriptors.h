// SPDX-License-Identifier: GPL-3.0-or-later
// The process's standard descriptors 0, 1 and 2, kept for what they are.
//
// A program started with one of them closed (aqualis >&-) would hand that
// number to the next file it opens: the window toolkit's display
// connection, which the diagnostic output would then write its lines into.
// So the first thing the window program does is open /dev/null on each
// closed one, and remember which: a standard output that was closed at
// start stays closed for the diagnostic output ("I/O error 105: no output
// open").
#pragma once

namespace aqualis::platform {

// Before anything opens a file.
void ReserveStandardDescriptors();

// Whether descriptor 1 was closed when ReserveStandardDescriptors ran.
bool StandardOutputClosedAtStart();

} // namespace aqualis::platform
