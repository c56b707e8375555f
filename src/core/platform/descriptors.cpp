// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/descriptors.h"

#include <atomic>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace aqualis::platform {

namespace {

std::atomic<bool> outputClosed{false};

bool wouldBlock(int code) {
    return code == EAGAIN || code == EWOULDBLOCK;
}

// Until the descriptor is ready for `events`, or reports why it never will
// be (the call after this one then fails with the reason).
void waitFor(int fd, short events) {
    pollfd p{fd, events, 0};
    while (poll(&p, 1, -1) < 0 && errno == EINTR) {
    }
}

// One read or write, `transfer`, as described in the header.
template <class Transfer> ssize_t whenReady(int fd, short events, Transfer transfer) {
    for (;;) {
        const ssize_t n = transfer();
        if (n >= 0) return n;
        if (errno == EINTR) continue;
        if (!wouldBlock(errno)) return n;
        waitFor(fd, events);
    }
}

} // namespace

void ReserveStandardDescriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1) continue;
        if (fd == STDOUT_FILENO) outputClosed = true;
        const int null = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (null >= 0 && null != fd) {
            dup2(null, fd);
            close(null);
        }
    }
}

bool StandardOutputClosedAtStart() {
    return outputClosed;
}

void IgnoreBrokenPipe() {
    struct sigaction current {};
    if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
        std::signal(SIGPIPE, SIG_IGN);
}

ssize_t ReadSome(int fd, void* into, std::size_t size) {
    return whenReady(fd, POLLIN, [&] { return ::read(fd, into, size); });
}

ssize_t WriteSome(int fd, const void* data, std::size_t size) {
    return whenReady(fd, POLLOUT, [&] { return ::write(fd, data, size); });
}

} // namespace aqualis::platform
