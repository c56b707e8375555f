// SPDX-License-Identifier: GPL-3.0-or-later
// Preloaded into a program under test (LD_PRELOAD): every allocation of
// AQUALIS_FAIL_ALLOCATIONS_FROM bytes or more fails, as where memory has
// run out, while the smaller ones go on as ever, so that the program lives
// to say what became of it.
#include <cerrno>
#include <cstddef>
#include <cstdlib>

extern "C" void* __libc_malloc(std::size_t size);

namespace {
// Read at the first allocation; no guard, which would itself allocate.
std::size_t failFrom() {
    static long long from = -1;
    if (from < 0) {
        const char* text = std::getenv("AQUALIS_FAIL_ALLOCATIONS_FROM");
        from = text ? std::strtoll(text, nullptr, 10) : 0;
    }
    return static_cast<std::size_t>(from);
}
} // namespace

extern "C" void* malloc(std::size_t size) {
    const std::size_t from = failFrom();
    if (from > 0 && size >= from) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_malloc(size);
}
