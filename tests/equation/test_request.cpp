// SPDX-License-Identifier: GPL-3.0-or-later
// One property request from box texts to box texts.
#include "equation/PropRequest.h"
#include "state/StateVector.h"
#include "text/errors.h"

#include <gtest/gtest.h>

namespace aqualis {
namespace {

// The start boxes are option "1", pressure 80.0 bar and temperature 480.0 degrees, with zeros in
// the enthalpy, entropy and quality boxes; these zeros still lead to the 80 bar, 480 degree state
// checked below.
const RequestTexts kStart{"1", "80.0", "480.0", "0", "0", "0"};

// Takes the separator as '.' unless told otherwise and keeps only the texts, dropping the region.
ResultTexts texts(const RequestTexts& in, char sep = '.') {
    return RunPropertyRequest(in, sep).texts;
}

// Each expected text has four leading blanks, a four-decimal mantissa and a three-digit signed
// exponent, so 480 is written as "    4.8000E+002".
void expectState480(const ResultTexts& t) {
    EXPECT_EQ(t.Ev, "    4.0338E-002");
    EXPECT_EQ(t.ET, "    4.8000E+002");
    EXPECT_EQ(t.Ep, "    8.0000E+001");
    EXPECT_EQ(t.eu, "    3.0256E+003");
    EXPECT_EQ(t.Eh, "    3.3483E+003");
    EXPECT_EQ(t.Es, "    6.6585E+000");
    EXPECT_EQ(t.Eex, "    1.3677E+003");
    EXPECT_EQ(t.ETit, "    1.4096E+000");
}

// The boxes after a request, as the next request reads them.
RequestTexts next(const std::string& option, const ResultTexts& t) {
    return {option, t.Ep, t.ET, t.Eh, t.Es, t.ETit};
}

TEST(PropertyRequest, StartValuesGiveThe80Bar480DegreeState) {
    const RequestResult r = RunPropertyRequest(kStart, '.');
    expectState480(r.texts);
    EXPECT_EQ(r.region, kRegionAboveCriticalTemperature);
}

// Option 1 gives back the same texts exactly, while options 2 and 3 solve the temperature from the
// rounded enthalpy or entropy, so it is only checked to within 0.05 degrees.
TEST(PropertyRequest, WrittenTextsAskForTheSameStateAgain) {
    const ResultTexts first = texts(kStart);
    expectState480(texts(next("1", first)));
    // By enthalpy and by entropy, from the boxes as written.
    for (const char* option : {"2", "3"}) {
        const ResultTexts back = texts(next(option, first));
        EXPECT_EQ(back.Ep, first.Ep) << option;
        EXPECT_EQ(back.Eh, first.Eh) << option;
        EXPECT_EQ(back.Es, first.Es) << option;
        EXPECT_NEAR(std::stod(back.ET), 480, 0.05) << option;
    }
}

// The separator applies both to reading the boxes and to writing the results.
TEST(PropertyRequest, CommaSeparatorReadsAndWritesCommas) {
    const ResultTexts t = texts({"1", "80,0", "480,0", "0", "0", "0"}, ',');
    EXPECT_EQ(t.Ev, "    4,0338E-002");
    EXPECT_EQ(t.Ep, "    8,0000E+001");
}

// Values above the range are limited rather than rejected: 250 bar is written as 190 bar and 1500
// degrees as 1300. A pressure of 0 fails instead, as the error cases show.
TEST(PropertyRequest, PressureAndTemperatureAreLimitedFromAbove) {
    EXPECT_EQ(texts({"1", "250", "480", "0", "0", "0"}).Ep, "    1.9000E+002");
    EXPECT_EQ(texts({"1", "80", "1500", "0", "0", "0"}).ET, "    1.3000E+003");
}

struct Failing {
    RequestTexts in;
    char sep;
    const char* message;
};

void PrintTo(const Failing& f, std::ostream* os) {
    *os << "'" << f.in.Opcao << "' '" << f.in.Ep << "' '" << f.in.ET << "' '" << f.in.Eh << "' '"
        << f.in.Es << "' '" << f.in.ETit << "' with '" << f.sep << "'";
}

class PropertyRequestError : public ::testing::TestWithParam<Failing> {};

// The request must throw an Error whose text matches exactly; a request that returns counts as a
// failure.
TEST_P(PropertyRequestError, StopsWithItsMessage) {
    try {
        RunPropertyRequest(GetParam().in, GetParam().sep);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), GetParam().message);
    }
}

// A trailing blank makes the option invalid, while a leading blank is accepted. Values beyond
// double range report an overflow, and "80.0" fails when the separator is a comma.
INSTANTIATE_TEST_SUITE_P(
    Cases, PropertyRequestError,
    ::testing::Values(
        Failing{{"1", "80.0", "480.0", "abc", "0", "0"},
                '.',
                "'abc' is not a valid floating point value"},
        Failing{{"1", "", "480.0", "0", "0", "0"}, '.', "'' is not a valid floating point value"},
        Failing{{"2 ", "80.0", "480.0", "0", "0", "0"}, '.', "'2 ' is not a valid integer value"},
        Failing{{"1", "80.0", "1E400", "0", "0", "0"}, '.', "Floating point overflow"},
        Failing{{"1", "2E309", "480", "0", "0", "0"}, '.', "Floating point overflow"},
        Failing{{"1", "80.0", "480.0", "0", "0", "0"},
                ',',
                "'80.0' is not a valid floating point value"},
        // the first box that fails, in reading order
        Failing{{"x", "y", "z", "0", "0", "0"}, '.', "'x' is not a valid integer value"},
        Failing{{"1", "80", "z", "w", "0", "0"}, '.', "'z' is not a valid floating point value"},
        Failing{{"1", "0", "480.0", "0", "0", "0"},
                '.',
                "PRESSAO FORA DA FAIXA ADMITIDA (0.006109 A 190 BAR)"},
        Failing{{"5", "80.0", "480.0", "0", "0", "0"}, '.', "OPCAO INVALIDA (USE 1, 2, 3 OU 4)"},
        Failing{{"4", "80.0", "480.0", "0", "0", "2"}, '.', "TITULO FORA DA FAIXA DE 0 A 1"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// "1E-400" and "4E-320" are read without error, unlike the overflowing values in the error cases.
TEST(PropertyRequest, OptionWithLeadingBlankAndTinyNumbers) {
    EXPECT_NO_THROW(texts({" 2", "80", "480", "3000", "0", "0"}));
    // A value too small for a double becomes zero quietly.
    EXPECT_NO_THROW(texts({"1", "80", "480", "1E-400", "4E-320", "0"}));
    // The pressure is divided by 10 before it is stored: 1E309 bar is
    // 1E308 MPa, which is then limited to 19.
    EXPECT_EQ(texts({"1", "1E309", "480", "0", "0", "0"}).Ep, "    1.9000E+002");
}

} // namespace
} // namespace aqualis
