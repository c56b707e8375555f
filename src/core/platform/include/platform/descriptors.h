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
//
// A descriptor may also come non-blocking from the parent (a shell or a
// program that set O_NONBLOCK on a pipe it shares with us): the flag
// belongs to the pipe, not to this process, so it is left as it is, and
// reads and writes wait for the descriptor where it would refuse them.
#pragma once

#include <cstddef>
#include <sys/types.h>

namespace aqualis::platform {

// Before anything opens a file.
void ReserveStandardDescriptors();

// Whether descriptor 1 was closed when ReserveStandardDescriptors ran.
bool StandardOutputClosedAtStart();

// From now on a write to a pipe whose reader has gone fails with EPIPE
// instead of ending the process by SIGPIPE (unless the parent chose how
// SIGPIPE is handled): the caller decides which such failure ends it.
void IgnoreBrokenPipe();

// read(2) and write(2) as on a blocking descriptor: again after an
// interruption, and, where the descriptor is non-blocking and not ready
// (EAGAIN), once poll(2) says it is. The result and errno are the system's.
ssize_t ReadSome(int fd, void* into, std::size_t size);
ssize_t WriteSome(int fd, const void* data, std::size_t size);

} // namespace aqualis::platform
