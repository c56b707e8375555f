// SPDX-License-Identifier: GPL-3.0-or-later
// The floating-point error model of the calculation.
//
// Every expression is evaluated in 80-bit long double and rounded to double
// where its result is stored. Invalid operation, division by zero and
// overflow must reach the user as errors, underflow must stay quiet. We do
// not enable hardware traps (they would also fire inside the window toolkit
// and the C library); instead the calculation clears the processor's
// exception flags when it starts and tests them at every point where a result
// becomes visible to a caller: before an output argument is written, before
// another routine is called, before a decision is taken on a value. A
// stretch between two checkpoints is chosen so that the first error in it is
// always the one of highest priority (division by zero, then overflow, then
// invalid operation): an invalid operation is only ever the consequence of an
// earlier infinity, never its cause, except where the stretch contains the
// logarithm that raises it and nothing after it that could overflow first.
//
// Checkpoints cost a few cycles: on x86-64 they read the x87 status word
// directly (the calculation's arithmetic is all on the x87 unit; see
// raisedFlags below).
#pragma once

namespace aqualis::fp {

// Exception flags in the x87 status word and in MXCSR (same bit positions).
inline constexpr unsigned kInvalid = 0x01;
inline constexpr unsigned kDivByZero = 0x04;
inline constexpr unsigned kOverflow = 0x08;
inline constexpr unsigned kErrors = kInvalid | kDivByZero | kOverflow;

#if defined(__x86_64__) || defined(__i386__)
// The calculation does all its arithmetic on the x87 unit (every long double
// operation and every rounding store to double), so its flags are the ones
// to read; reading the status word into a register costs a few cycles.
inline unsigned raisedFlags() noexcept {
    unsigned short x87;
    asm volatile("fnstsw %0" : "=a"(x87));
    return x87 & 0x3fu;
}
#else
unsigned raisedFlags() noexcept;
#endif

// The flags of arithmetic in double as well, which the compiler does on
// SSE rather than on the x87 unit (whose flags raisedFlags reads), with the
// C library's functions on either: the transport formulations
// (transport/Transport.h) compute in double. MXCSR has the same bits.
#if defined(__x86_64__) || defined(__i386__)
inline unsigned raisedFlagsOfDoubles() noexcept {
    unsigned sse;
    asm volatile("stmxcsr %0" : "=m"(sse));
    return (sse & 0x3fu) | raisedFlags();
}
#else
inline unsigned raisedFlagsOfDoubles() noexcept {
    return raisedFlags();
}
#endif

// Program start: extended precision (64-bit significand), rounding to
// nearest, exceptions reported through the flags (masked, not trapping),
// and no flag raised.
void initialise() noexcept;

// Forget every exception flag raised so far.
void clear() noexcept;

// Start of a calculation: flags left over from elsewhere (the window
// toolkit, an earlier error) must not be taken for this calculation's.
// Every routine checks before it calls another, so inside the calculation
// the flags are already clear here and the test is all it costs.
inline void begin() noexcept {
    if (__builtin_expect((raisedFlags() & kErrors) != 0, 0)) clear();
}

// Start of a stretch of arithmetic in double: an error flag left in either
// unit (any ordered comparison with a NaN anywhere leaves one in MXCSR) must
// not be taken for the stretch's own.
inline void beginDoubles() noexcept {
    if (__builtin_expect((raisedFlagsOfDoubles() & kErrors) != 0, 0)) clear();
}

// Throw the error for the highest-priority flag raised, after clearing the
// flags so that the next calculation starts clean.
[[noreturn]] void raiseFromFlags(unsigned flags);

// Keeps the compiler from moving the computation of `values` below this
// point, or anything computed from them above it.
inline void pinOne(double& value) noexcept {
    asm volatile("" : "+x"(value));
}
template <class... D> inline void pin(D&... values) noexcept {
    (pinOne(values), ...);
}

// A checkpoint: the values computed so far are final; raise the error of
// the first failing operation, if any.
template <class... D> inline void check(D&... values) {
    pin(values...);
    unsigned flags = raisedFlags();
    if (__builtin_expect((flags & kErrors) != 0, 0)) raiseFromFlags(flags);
}

// The checkpoint at the end of a stretch of arithmetic in double.
template <class... D> inline void checkDoubles(D&... values) {
    pin(values...);
    unsigned flags = raisedFlagsOfDoubles();
    if (__builtin_expect((flags & kErrors) != 0, 0)) raiseFromFlags(flags);
}

#if defined(__x86_64__) || defined(__i386__)
// Natural logarithm in extended precision, as ln 2 * log2 x (FYL2X).
inline long double ln(long double x) noexcept {
    constexpr long double kLn2 = 0.693147180559945309417232121458176568L;
    long double r;
    asm("fyl2x" : "=t"(r) : "0"(x), "u"(kLn2) : "st(1)");
    return r;
}

// Exponential in extended precision, as 2^(x log2 e): the exponent split
// into its nearest integer n and a fraction f, 2^f from F2XM1, scaled by 2^n.
inline long double exp(long double x) noexcept {
    constexpr long double kLog2e = 1.44269504088896340735992468100189213743L;
    long double y = x * kLog2e;
    long double n;
    asm("frndint" : "=t"(n) : "0"(y));
    long double f = y - n;
    long double m;
    asm("f2xm1" : "=t"(m) : "0"(f));
    m = m + 1.0L;
    long double r;
    asm("fscale" : "=t"(r) : "0"(m), "u"(n));
    return r;
}
#else
long double ln(long double x) noexcept;
long double exp(long double x) noexcept;
#endif

// Store an extended value as a double: the one place where a result is
// rounded to the stored precision. The stored double is kept in memory, as
// an 8-byte double: otherwise the compiler holds it in an x87 register as an
// extended value and spills it 10 bytes at a time when registers run short.
inline double store(long double x) noexcept {
    double d = static_cast<double>(x);
#if defined(__x86_64__) || defined(__i386__)
    asm("" : "+m"(d));
#endif
    return d;
}

} // namespace aqualis::fp
