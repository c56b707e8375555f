// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/fpu.h"

#include "text/errors.h"

#include <cfenv>
#include <cmath>

namespace aqualis::fp {

#if !(defined(__x86_64__) || defined(__i386__))
unsigned raisedFlags() noexcept {
    unsigned flags = 0;
    if (std::fetestexcept(FE_INVALID)) flags |= kInvalid;
    if (std::fetestexcept(FE_DIVBYZERO)) flags |= kDivByZero;
    if (std::fetestexcept(FE_OVERFLOW)) flags |= kOverflow;
    return flags;
}

long double ln(long double x) noexcept {
    return std::log(x);
}
long double exp(long double x) noexcept {
    return std::exp(x);
}
#endif

void initialise() noexcept {
#if defined(__x86_64__) || defined(__i386__)
    // Precision control 11 (extended), rounding control 00 (nearest), all
    // six exceptions masked.
    const unsigned short control = 0x037F;
    asm volatile("fldcw %0" : : "m"(control));
#else
    std::fesetround(FE_TONEAREST);
#endif
    clear();
}

void clear() noexcept {
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("fnclex");
    unsigned sse;
    asm volatile("stmxcsr %0" : "=m"(sse));
    if (sse & 0x3fu) {
        sse &= ~0x3fu;
        asm volatile("ldmxcsr %0" : : "m"(sse));
    }
#else
    std::feclearexcept(FE_ALL_EXCEPT);
#endif
}

void raiseFromFlags(unsigned flags) {
    clear();
    if (flags & kDivByZero) raise(ErrorKind::DivisionByZero);
    if (flags & kOverflow) raise(ErrorKind::Overflow);
    raise(ErrorKind::InvalidOperation);
}

} // namespace aqualis::fp
