// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/descriptors.h"

#include <atomic>

#include <fcntl.h>
#include <unistd.h>

namespace aqualis::platform {

namespace {
std::atomic<bool> outputClosed{false};
}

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

} // namespace aqualis::platform
