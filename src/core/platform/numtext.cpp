// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/numtext.h"

#include "platform/fpu.h"
#include "text/errors.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace aqualis::text {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

[[noreturn]] void badNumber(std::string_view text) {
    raise(ErrorKind::BadNumber, messages::badNumber(text));
}

[[noreturn]] void badInteger(std::string_view text) {
    raise(ErrorKind::BadInteger, messages::badInteger(text));
}

// The parts of a number that passed the grammar.
struct NumberParts {
    bool negative = false;
    std::string_view whole, fraction; // digits before and after the separator
    bool exponentNegative = false;
    std::string_view exponent; // digits, possibly none
};

bool parse(std::string_view s, char separator, NumberParts& parts) {
    std::size_t i = 0;
    const std::size_t n = s.size();
    auto digitsFrom = [&](std::size_t start) {
        std::size_t j = start;
        while (j < n && isDigit(s[j]))
            ++j;
        return j;
    };
    while (i < n && s[i] == ' ')
        ++i;
    if (i < n && (s[i] == '+' || s[i] == '-')) parts.negative = s[i++] == '-';
    std::size_t end = digitsFrom(i);
    parts.whole = s.substr(i, end - i);
    i = end;
    bool separatorSeen = false;
    if (i < n && s[i] == separator) {
        separatorSeen = true;
        end = digitsFrom(++i);
        parts.fraction = s.substr(i, end - i);
        i = end;
    }
    if (parts.whole.empty() && !separatorSeen) return false;
    if (i < n && (s[i] == 'E' || s[i] == 'e')) {
        ++i;
        if (i < n && (s[i] == '+' || s[i] == '-')) parts.exponentNegative = s[i++] == '-';
        end = digitsFrom(i);
        parts.exponent = s.substr(i, end - i);
        i = end;
    }
    while (i < n && s[i] == ' ')
        ++i;
    return i == n;
}

// Decimal exponent of the leading non-zero digit, for telling an overflow
// from an underflow; saturates instead of overflowing.
long long leadingExponent(const NumberParts& parts) {
    long long e = 0;
    for (char c : parts.exponent) {
        e = e * 10 + (c - '0');
        if (e > 1'000'000'000LL) break;
    }
    if (parts.exponentNegative) e = -e;
    std::size_t z = 0;
    while (z < parts.whole.size() && parts.whole[z] == '0')
        ++z;
    if (z < parts.whole.size()) return e + static_cast<long long>(parts.whole.size() - z) - 1;
    std::size_t f = 0;
    while (f < parts.fraction.size() && parts.fraction[f] == '0')
        ++f;
    return e - static_cast<long long>(f) - 1;
}

bool allZero(const NumberParts& parts) {
    for (char c : parts.whole)
        if (c != '0') return false;
    for (char c : parts.fraction)
        if (c != '0') return false;
    return true;
}

// The exponent of a number written by to_chars in scientific form.
int exponentOf(const char* written) {
    const char* e = std::strchr(written, 'e') + 1;
    const bool negative = *e == '-';
    int x = 0;
    for (++e; isDigit(*e); ++e)
        x = x * 10 + (*e - '0');
    return negative ? -x : x;
}

} // namespace

namespace {

// The digits in the form the C library reads, whatever the separator.
std::string normalised(const NumberParts& parts) {
    std::string c;
    c.reserve(parts.whole.size() + parts.fraction.size() + parts.exponent.size() + 4);
    if (parts.whole.empty()) c.push_back('0');
    c.append(parts.whole);
    if (!parts.fraction.empty()) {
        c.push_back('.');
        c.append(parts.fraction);
    }
    if (!parts.exponent.empty()) {
        c.push_back('e');
        if (parts.exponentNegative) c.push_back('-');
        c.append(parts.exponent);
    }
    return c;
}

// The text as a value of type F, correctly rounded; a magnitude beyond F's
// range is what `tooLarge` gives for its sign, one below it is zero; `bad`
// refuses a text that is no number.
template <class F, class TooLarge, class Bad>
F readAs(std::string_view text, char separator, TooLarge tooLarge, Bad bad) {
    NumberParts parts;
    if (!parse(text, separator, parts)) bad();
    const F zero = parts.negative ? -F(0) : F(0);
    if (allZero(parts)) return zero;
    const std::string c = normalised(parts);
    F value = 0;
    const auto [ptr, ec] = std::from_chars(c.data(), c.data() + c.size(), value);
    if (ec == std::errc::result_out_of_range) {
        if (leadingExponent(parts) < 0) return zero; // below the range
        return tooLarge(parts.negative);
    }
    if (ec != std::errc() || ptr != c.data() + c.size()) bad();
    return parts.negative ? -value : value;
}

} // namespace

long double readNumber(std::string_view text, char separator) {
    const auto bad = [&] { badNumber(text); };
    return readAs<long double>(
        text, separator, [&](bool) -> long double { badNumber(text); }, bad);
}

double readDouble(std::string_view text, char separator) {
    return readAs<double>(
        text, separator,
        [](bool negative) {
            return negative ? -std::numeric_limits<double>::infinity()
                            : std::numeric_limits<double>::infinity();
        },
        [&] { raise(ErrorKind::BadNumber, messages::invalidNumber(text)); });
}

std::int32_t readInteger(std::string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    bool hex = false;
    if (i < n && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    if (i == n) badInteger(text);
    std::uint64_t value = 0;
    for (; i < n; ++i) {
        const int d = hex ? hexValue(text[i]) : (isDigit(text[i]) ? text[i] - '0' : -1);
        if (d < 0) badInteger(text);
        value = value * (hex ? 16 : 10) + static_cast<unsigned>(d);
        if (value > 0xFFFFFFFFull) badInteger(text);
    }
    if (hex) {
        const auto pattern = static_cast<std::uint32_t>(value);
        return static_cast<std::int32_t>(negative ? 0u - pattern : pattern);
    }
    if (negative) {
        if (value > 2147483648ull) badInteger(text);
        return static_cast<std::int32_t>(-static_cast<std::int64_t>(value));
    }
    if (value > 2147483647ull) badInteger(text);
    return static_cast<std::int32_t>(value);
}

double storeDouble(long double value) {
    fp::begin();
    double d = fp::store(value);
    fp::check(d);
    return d;
}

std::string formatSignificant(long double value, int digits, char separator) {
    digits = std::clamp(digits, 1, kMostSignificantDigits);
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    const bool negative = std::signbit(value) && value != 0;
    int exponent = 0;
    // The digits kept and the one after them, which rounds.
    std::string kept(static_cast<std::size_t>(digits) + 1, '0');
    if (value != 0) {
        // 18 significant digits: d.ddddddddddddddddde[+-]x...
        char buf[64];
        const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(value),
                                     std::chars_format::scientific, 17);
        *r.ptr = '\0';
        kept[0] = buf[0];
        for (int k = 1; k <= digits; ++k)
            kept[k] = buf[k + 1]; // skip the point
        exponent = exponentOf(buf);
        // Halves away from zero.
        if (kept[digits] >= '5') {
            int k = digits - 1;
            while (k >= 0 && kept[k] == '9')
                kept[k--] = '0';
            if (k >= 0) {
                ++kept[k];
            } else {
                kept[0] = '1';
                ++exponent;
            }
        }
    }
    std::string body;
    if (negative) body.push_back('-');
    body.push_back(kept[0]);
    if (digits > 1) {
        body.push_back(separator);
        body.append(kept, 1, static_cast<std::size_t>(digits) - 1);
    }
    body.push_back('E');
    body.push_back(exponent < 0 ? '-' : '+');
    const std::string e = std::to_string(exponent < 0 ? -exponent : exponent);
    if (e.size() < 3) body.append(3 - e.size(), '0');
    body.append(e);
    return body;
}

std::string formatE(long double value, char separator) {
    constexpr int kWidth = 15;
    std::string body = formatSignificant(value, 5, separator);
    if (body.size() < kWidth) body.insert(0, kWidth - body.size(), ' ');
    return body;
}

std::string shortest(double value, char separator) {
    char buf[32];
    std::string out(buf, std::to_chars(buf, buf + sizeof buf, value).ptr);
    if (separator != '.') std::replace(out.begin(), out.end(), '.', separator);
    return out;
}

} // namespace aqualis::text
