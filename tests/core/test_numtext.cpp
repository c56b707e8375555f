// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing numbers: the grammar's corners, the error texts, the
// "%15.5e" format and its rounding, independence of the C locale.
#include "SystemMessages.h"
#include "comma_locale.h"
#include "platform/decimal_separator.h"
#include "text/errors.h"
#include "platform/numtext.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

namespace aqualis {
namespace {

using testing::isSystemMessage;

using text::formatE;
using text::readInteger;
using text::readNumber;

// --- Reading numbers ----------------------------------------------------------------

struct Good {
    const char* text;
    char sep;
    long double value;
};

void PrintTo(const Good& g, std::ostream* os) {
    *os << "'" << g.text << "' with '" << g.sep << "'";
}

class ReadsNumber : public ::testing::TestWithParam<Good> {};

TEST_P(ReadsNumber, ToItsValue) {
    const Good& g = GetParam();
    const long double v = readNumber(g.text, g.sep);
    EXPECT_EQ(v, g.value) << "'" << g.text << "'";
    EXPECT_EQ(std::signbit(v), std::signbit(g.value)) << "'" << g.text << "'";
}

INSTANTIATE_TEST_SUITE_P(
    Grammar, ReadsNumber,
    ::testing::Values(Good{".", '.', 0.0L}, Good{"-.", '.', -0.0L}, Good{"0", '.', 0.0L},
                      Good{"-0", '.', -0.0L}, Good{"80.0", '.', 80.0L}, Good{"80,0", ',', 80.0L},
                      Good{"1E", '.', 1.0L}, Good{"1e+", '.', 1.0L}, Good{"2.5e-", '.', 2.5L},
                      Good{"+.5e-3", '.', 0.5e-3L}, Good{"  42  ", '.', 42.0L},
                      Good{"   -1.5E2", '.', -150.0L}, Good{"5.", '.', 5.0L},
                      Good{"0.1", '.', 0.1L}, // correctly rounded to extended, not via double
                      Good{"1E400", '.', 1e400L}, Good{"-1e4932", '.', -1e4932L},
                      Good{"1e-5000", '.', 0.0L}, Good{"-1e-5000", '.', -0.0L},
                      Good{"0e999999999999999999", '.', 0.0L},
                      Good{"000123.4500e0001", '.', 1234.5L}, Good{"1,5", ',', 1.5L}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

struct Bad {
    const char* text;
    char sep;
};

void PrintTo(const Bad& b, std::ostream* os) {
    *os << "'" << b.text << "' with '" << b.sep << "'";
}

class RefusesNumber : public ::testing::TestWithParam<Bad> {};

TEST_P(RefusesNumber, QuotingTheWholeText) {
    const Bad& b = GetParam();
    try {
        readNumber(b.text, b.sep);
        FAIL() << "'" << b.text << "' was read";
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), ErrorKind::BadNumber);
        EXPECT_EQ(std::string(e.what()),
                  "'" + std::string(b.text) + "' is not a valid floating point value");
    }
}

INSTANTIATE_TEST_SUITE_P(Grammar, RefusesNumber,
                         ::testing::Values(Bad{"", '.'}, Bad{"-", '.'}, Bad{"+", '.'},
                                           Bad{"E5", '.'}, Bad{"e", '.'}, Bad{"  ", '.'},
                                           Bad{"80.0", ','}, Bad{"80,0", '.'}, Bad{"1.2.3", '.'},
                                           Bad{"1e5.0", '.'}, Bad{"abc", '.'}, Bad{" 1 2 ", '.'},
                                           Bad{"--1", '.'}, Bad{"1e--1", '.'}, Bad{"0x10", '.'},
                                           Bad{"inf", '.'}, Bad{"nan", '.'}, Bad{"1\t", '.'},
                                           Bad{"\t1", '.'}, Bad{"1e5000", '.'},
                                           Bad{"-1e99999", '.'}, Bad{"1d5", '.'}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(StoreDouble, OverflowsBeyondTheDoubleRangeAndUnderflowsQuietly) {
    EXPECT_EQ(text::storeDouble(readNumber("1E308", '.')), 1e308);
    try {
        text::storeDouble(readNumber("1E400", '.'));
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), ErrorKind::Overflow);
        EXPECT_STREQ(e.what(), "Floating point overflow");
    }
    EXPECT_THROW(text::storeDouble(readNumber("-1.8E308", '.')), Error);
    EXPECT_EQ(text::storeDouble(readNumber("1E-300", '.')), 1e-300);
    EXPECT_EQ(text::storeDouble(readNumber("4E-320", '.')), 4e-320); // denormal
    EXPECT_EQ(text::storeDouble(readNumber("1E-400", '.')), 0.0);
}

// Read straight into a double, a magnitude beyond its range is infinite
// (a request then refuses it by its quantity's range), and what is no
// number is refused in the program's language.
TEST(ReadDouble, InfiniteBeyondTheRangeAndTheProgramsMessage) {
    EXPECT_EQ(text::readDouble("1e309", '.'), std::numeric_limits<double>::infinity());
    EXPECT_EQ(text::readDouble("-1E99999", '.'), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(text::readDouble("1e-400", '.'), 0.0);
    for (const char* bad : {"abc", "nan", "inf", ""}) {
        try {
            text::readDouble(bad, '.');
            ADD_FAILURE() << bad;
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), ErrorKind::BadNumber);
            EXPECT_EQ(e.message(), "NUMERO INVALIDO '" + std::string(bad) + "'");
            EXPECT_EQ(errorCode(e.kind()), "bad_number");
            EXPECT_TRUE(isSystemMessage(e.message()));
        }
    }
}

// --- Reading integers ---------------------------------------------------------------

TEST(ReadInteger, DecimalAndHexadecimal) {
    const std::pair<const char*, std::int32_t> good[] = {
        {" 2", 2},
        {"2", 2},
        {"-2", -2},
        {"+7", 7},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"$7FFFFFFF", 2147483647},
        {"0x80000000", INT32_MIN},
        {"$FFFFFFFF", -1},
        {"xff", 255},
        {"X10", 16},
        {"0X1a", 26},
        {"-$10", -16},
        {"  007", 7},
    };
    for (const auto& [t, v] : good)
        EXPECT_EQ(readInteger(t), v) << "'" << t << "'";
}

TEST(ReadInteger, RefusedWithTheWholeTextQuoted) {
    for (const char* t : {"2 ", "", " ", "-", "+", "2147483648", "-2147483649", "$", "0x",
                          "$100000000", "1.0", "1e3", "abc", "$FG", "2\t", "- 2"}) {
        try {
            readInteger(t);
            FAIL() << "'" << t << "' was read";
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), ErrorKind::BadInteger);
            EXPECT_EQ(std::string(e.what()),
                      "'" + std::string(t) + "' is not a valid integer value");
        }
    }
}

// --- Writing with %15.5e -------------------------------------------------------------

struct Format {
    long double value;
    const char* text;
};

void PrintTo(const Format& f, std::ostream* os) {
    *os << "'" << f.text << "'";
}

class Formats : public ::testing::TestWithParam<Format> {};

TEST_P(Formats, AsE15_5) {
    EXPECT_EQ(formatE(GetParam().value, '.'), GetParam().text);
    std::string comma = GetParam().text;
    for (char& c : comma)
        if (c == '.') c = ',';
    EXPECT_EQ(formatE(GetParam().value, ','), comma);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, Formats,
    ::testing::Values(Format{80, "    8.0000E+001"}, Format{0.0403384L, "    4.0338E-002"},
                      Format{-0.566596L, "   -5.6660E-001"}, Format{0, "    0.0000E+000"},
                      Format{-0.0L, "    0.0000E+000"}, Format{9.99995L, "    1.0000E+001"},
                      Format{9.99994999L, "    9.9999E+000"}, Format{1.03125L, "    1.0313E+000"},
                      Format{-1.03125L, "   -1.0313E+000"}, Format{1e-300L, "    1.0000E-300"},
                      Format{4.9406564584124654e-324L, "    4.9407E-324"},
                      Format{1e308L, "    1.0000E+308"}, Format{1.5e4000L, "   1.5000E+4000"},
                      Format{-2.5e-4000L, "  -2.5000E-4000"}, Format{1, "    1.0000E+000"},
                      Format{123456789, "    1.2346E+008"}, Format{-99999.5L, "   -1.0000E+005"},
                      Format{0.000123455L, "    1.2346E-004"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// The 18-digit expansion is rounded first: 1.03124999999999999999 shows as
// 1.03125000000000000 and then rounds away from zero.
TEST(Formats, RoundsFromTheEighteenDigitExpansion) {
    EXPECT_EQ(formatE(1.0312499999999999999L, '.'), "    1.0313E+000");
    EXPECT_EQ(formatE(1.031249999999999L, '.'), "    1.0312E+000");
}

// Whatever is written reads back as the value rounded to five digits.
TEST(Formats, RoundTripsToFiveSignificantDigits) {
    std::mt19937_64 rng(42);
    std::uniform_real_distribution<double> mantissa(-10, 10);
    std::uniform_int_distribution<int> exponent(-300, 300);
    for (int k = 0; k < 20000; ++k) {
        const long double v = mantissa(rng) * std::pow(10.0L, exponent(rng));
        for (char sep : {'.', ','}) {
            const std::string s = formatE(v, sep);
            ASSERT_EQ(s.size(), 15u) << s;
            const long double back = readNumber(s, sep);
            char expected[64];
            std::snprintf(expected, sizeof expected, "%.4Le", v);
            // Ties aside (half away from zero here, half to even in printf),
            // the value read back is the value rounded to five digits.
            const long double rounded = std::strtold(expected, nullptr);
            ASSERT_NEAR(static_cast<double>(back / rounded), 1.0, 1e-15) << s << " " << expected;
            ASSERT_EQ(formatE(back, sep), s);
        }
    }
}

// --- The decimal separator and the process's C locale ---------------------------------

class CommaLocale : public ::testing::Test {
  protected:
    void TearDown() override { std::setlocale(LC_NUMERIC, "C"); }
};

TEST_F(CommaLocale, NothingDependsOnTheCLocale) {
    const std::string name = testing::commaLocale(::testing::TempDir());
    if (name.empty()) GTEST_SKIP() << "no comma locale can be made here";
    ASSERT_TRUE(std::setlocale(LC_NUMERIC, name.c_str()));
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    ASSERT_STREQ(probe, "1,5");                  // the C library now writes a comma
    EXPECT_EQ(std::strtod("1.5", nullptr), 1.0); // ...and stops reading at a point

    EXPECT_EQ(readNumber("1.5", '.'), 1.5L);
    EXPECT_EQ(readNumber("1,5", ','), 1.5L);
    EXPECT_EQ(formatE(80, '.'), "    8.0000E+001");
    EXPECT_EQ(formatE(80, ','), "    8,0000E+001");
    EXPECT_EQ(readInteger(" 2"), 2);
    EXPECT_EQ(locale::separatorOfLocale(name), ',');

    // The user's setting, read from the environment on demand.
    setenv("LC_ALL", name.c_str(), 1);
    EXPECT_EQ(locale::refreshDecimalSeparator(), ',');
    EXPECT_EQ(locale::decimalSeparator(), ',');
    unsetenv("LC_ALL");
    setenv("LC_NUMERIC", name.c_str(), 1);
    setenv("LANG", "C", 1);
    EXPECT_EQ(locale::refreshDecimalSeparator(), ',');
    unsetenv("LC_NUMERIC");
    EXPECT_EQ(locale::refreshDecimalSeparator(), '.');
}

TEST(DecimalSeparator, FollowsTheEnvironment) {
    EXPECT_EQ(locale::separatorOfLocale("C"), '.');
    EXPECT_EQ(locale::separatorOfLocale("no_SUCH.locale"), '.');
    const char* saved = std::getenv("LC_ALL");
    const std::string keep = saved ? saved : "";
    setenv("LC_ALL", "C", 1);
    EXPECT_EQ(locale::refreshDecimalSeparator(), '.');
    EXPECT_EQ(locale::decimalSeparator(), '.');
    if (saved)
        setenv("LC_ALL", keep.c_str(), 1);
    else
        unsetenv("LC_ALL");
    locale::refreshDecimalSeparator();
}

} // namespace
} // namespace aqualis
