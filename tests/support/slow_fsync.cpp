// SPDX-License-Identifier: GPL-3.0-or-later
// A slow disk for tests, loaded with LD_PRELOAD: every fsync and fdatasync
// waits AQUALIS_FSYNC_DELAY_MS milliseconds before the real one, as a
// loaded or spinning disk makes a program wait.
#include <dlfcn.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>

namespace {

void delay() {
    const char* ms = std::getenv("AQUALIS_FSYNC_DELAY_MS");
    if (!ms) return;
    const long wait = std::strtol(ms, nullptr, 10);
    timespec left{wait / 1000, (wait % 1000) * 1000000};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

template <class Function> Function real(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" int fsync(int fd) {
    static const auto next = real<int (*)(int)>("fsync");
    const int saved = errno;
    delay();
    errno = saved;
    return next(fd);
}

extern "C" int fdatasync(int fd) {
    static const auto next = real<int (*)(int)>("fdatasync");
    const int saved = errno;
    delay();
    errno = saved;
    return next(fd);
}
