// SPDX-License-Identifier: GPL-3.0-or-later
// The user's units: published equalities, round trips of every quantity in
// every unit, numbers with units after them, and states asked in other
// units.
#include "SystemMessages.h"
#include "digits.h"
#include "solve/InputPairs.h"
#include "state/Units.h"
#include "text/errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace aqualis {
namespace {

using testing::isSystemMessage;

const Unit& named(const char* name) {
    const Unit* u = UnitNamed(name);
    if (!u) throw std::logic_error(std::string("no unit ") + name);
    return *u;
}

// In SI through the window's unit of q.
double convert(Quantity q, double value, const char* from, const char* to) {
    return Units::fromWindow(q, Units::toWindow(q, value, named(from)), named(to));
}

TEST(Units, PublishedEqualities) {
    // Exact where the factors make them exact, else to every digit shown.
    const struct {
        Quantity q;
        double value;
        const char *from, *to;
        double exact;
        const char* digits;
    } cases[] = {
        {Quantity::T, 212, "degF", "degC", 100, nullptr},
        {Quantity::T, 0, "degC", "K", 273.15, nullptr},
        {Quantity::T, 32, "degF", "degC", 0, "0.00000000000000"},
        {Quantity::T, 491.67, "degR", "degC", 0, "0.0000000000000"},
        {Quantity::T, -40, "degC", "degF", -40, "-40.0000000000000"},
        {Quantity::p, 1, "atm", "psia", 0, "14.695949"},
        {Quantity::p, 1, "atm", "bar", 1.01325, nullptr},
        {Quantity::p, 1, "psia", "kPa", 0, "6.894757293168"},
        {Quantity::p, 1, "MPa", "bar", 10, nullptr},
        {Quantity::h, 1, "Btu/lbm", "kJ/kg", 0, "2.32600000000000"},
        {Quantity::s, 1, "Btu/(lbm R)", "kJ/(kg K)", 0, "4.18680000000000"},
        {Quantity::cp, 1, "Btu/(lbm R)", "J/(kg K)", 0, "4186.80000000000"},
        {Quantity::v, 1, "ft3/lbm", "m3/kg", 0, "0.0624279605761446"},
        {Quantity::rho, 1, "lbm/ft3", "kg/m3", 0, "16.0184633739601"},
        {Quantity::w, 1, "ft/s", "m/s", 0.3048, nullptr},
        {Quantity::v, 1, "m3/kg", "cm3/g", 1000, nullptr},
        {Quantity::kappa_t, 1, "1/bar", "1/Pa", 0, "0.0000100000000000000"},
        {Quantity::mu_jt, 1, "K/bar", "R/psi", 0, "0.124105631"}, // 9/5 x 6894.757/1e5
        {Quantity::beta, 1, "1/K", "1/R", 0, "0.555555555555556"},
        // The transport properties' units, against the factors NIST SP 811 prints.
        {Quantity::mu, 1, "lbm/(ft h)", "Pa s", 0, "0.0004133789"},
        {Quantity::mu, 1, "lbm/(ft s)", "Pa s", 0, "1.488164"},
        {Quantity::mu, 1, "cP", "uPa s", 1000, nullptr},
        {Quantity::nu, 1, "ft2/h", "m2/s", 0, "0.00002580640000000"}, // exact
        {Quantity::alpha, 1, "cSt", "mm2/s", 1, nullptr},
        {Quantity::k, 1, "Btu/(h ft F)", "W/(m K)", 0, "1.730735"},
        {Quantity::k, 1, "W/(m K)", "mW/(m K)", 1000, nullptr},
        {Quantity::sigma, 1, "lbf/ft", "N/m", 0, "14.59390"},
        {Quantity::sigma, 1, "dyn/cm", "mN/m", 1, nullptr},
    };
    for (const auto& c : cases) {
        const double got = convert(c.q, c.value, c.from, c.to);
        if (c.digits)
            EXPECT_DIGITS(got, c.digits) << c.value << " " << c.from << " in " << c.to;
        else
            EXPECT_EQ(got, c.exact) << c.value << " " << c.from << " in " << c.to;
    }
}

// Every quantity in every unit of its dimension, there and back: within an
// ulp, of the value or, where the other unit's zero lies elsewhere (0 degC
// is 273.15 K), of the other unit's value as it reads in this one.
TEST(Units, RoundTripsWithinAnUlp) {
    std::mt19937_64 rng(16);
    std::uniform_real_distribution<double> unit(0, 1);
    long trips = 0;
    for (const QuantityInfo& q : quantities::kTable)
        for (const Unit& u : AllUnits()) {
            if (u.dimension != q.dimension) continue;
            for (int k = 0; k < 200; ++k) {
                // Magnitudes of the quantity in the window's unit, both signs
                // where it has them.
                const double value = (k % 3 == 0 ? -1 : 1) * std::pow(10.0, -3 + 7 * unit(rng));
                const double there = Units::fromWindow(q.id, value, u);
                const double back = Units::toWindow(q.id, there, u);
                ++trips;
                const auto ulp = [](double x) {
                    return std::nextafter(std::fabs(x), INFINITY) - std::fabs(x);
                };
                const double ratio = static_cast<double>(u.scale / WindowUnit(q.id).scale);
                const double bound = std::max(ulp(value), ulp(there) * ratio);
                ASSERT_LE(std::fabs(back - value), bound)
                    << q.key << " " << value << " in " << u.name << " came back as " << back;
            }
        }
    EXPECT_GT(trips, 10000);
}

TEST(Units, SystemsAndOverrides) {
    const Units us = *Units::System("us");
    EXPECT_EQ(us.of(Quantity::p).name, "psia");
    EXPECT_EQ(us.of(Quantity::T).name, "degF");
    EXPECT_EQ(us.of(Quantity::cp).name, "Btu/(lbm R)");
    EXPECT_EQ(us.of(Quantity::mu_jt).name, "R/psi");
    const Units si = *Units::System("si");
    EXPECT_EQ(si.of(Quantity::s).name, "J/(kg K)");
    EXPECT_EQ(si.of(Quantity::kappa_t).name, "1/Pa");
    EXPECT_EQ(si.of(Quantity::mu).name, "Pa s");
    EXPECT_EQ(us.of(Quantity::k).name, "Btu/(h ft F)");
    EXPECT_EQ(us.of(Quantity::alpha).name, "ft2/h");
    EXPECT_EQ(Units::System("mpa")->of(Quantity::p).name, "MPa");
    EXPECT_FALSE(Units::System("imperial"));
    const Units window;
    for (const QuantityInfo& q : quantities::kTable)
        EXPECT_TRUE(window.isWindow(q.id)) << q.key;
    Units mixed = si;
    SetUnit(mixed, Quantity::p, "kPa");
    EXPECT_EQ(mixed.of(Quantity::p).name, "kPa");
    EXPECT_THROW(SetUnit(mixed, Quantity::p, "degF"), Error); // not a pressure
    try {
        SetUnit(mixed, Quantity::p, "psix");
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), "UNIDADE DESCONHECIDA 'psix' PARA p (UNIDADES DE PRESSAO: Pa, "
                               "kPa, MPa, bar, atm, psia)");
        EXPECT_EQ(errorCode(e.kind()), "unknown_unit");
    }
}

TEST(Units, NumbersWithUnitsAfterThem) {
    const struct {
        const char* text;
        double value;
        const char* unit;
    } cases[] = {{"14.7psia", 14.7, "psia"},
                 {"101.325kPa", 101.325, "kPa"},
                 {"212F", 212, "F"},
                 {"373.15 K", 373.15, "K"},
                 {"1150Btu/lbm", 1150, "Btu/lbm"},
                 {"1E5Pa", 1e5, "Pa"},
                 {"-40°F", -40, "°F"},
                 {"80", 80, ""},
                 {" 2.5e-3 ", 2.5e-3, ""},
                 {"1atm", 1, "atm"},
                 {".K", 0, "K"}}; // the separator alone is the grammar's 0
    for (const auto& c : cases) {
        const NumberWithUnit n = ReadNumberWithUnit(c.text);
        EXPECT_EQ(n.value, c.value) << c.text;
        EXPECT_EQ(n.unit, c.unit) << c.text;
    }
    // Not a number with a unit: the whole text in the number reader's message.
    for (const char* bad : {"80,5", "1.2.3", "abc", "", "psia"}) {
        try {
            ReadNumberWithUnit(bad);
            ADD_FAILURE() << bad;
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), messages::invalidNumber(bad));
        }
    }
    EXPECT_EQ(&UnitForGiven(Quantity::T, "C", Units()), &named("degC"));
    EXPECT_THROW(UnitForGiven(Quantity::x, "kg", Units()), Error); // a quality has none
}

TEST(Units, RangesAndListsWithOneUnitAfterTheLastNumber) {
    const struct {
        Quantity q;
        const char* text;
        std::vector<double> values;
        const char* unit;
    } cases[] = {
        {Quantity::v, "0.1:0.3:0.1m3/kg", {0.1, 0.2, 0.3}, "m3/kg"},
        {Quantity::v, "1:5:2ft3/lbm", {1, 3, 5}, "ft3/lbm"},
        {Quantity::v, "0.5,1.5 ft3/lbm", {0.5, 1.5}, "ft3/lbm"},
        {Quantity::v, "2,4cm3/g", {2, 4}, "cm3/g"},
        {Quantity::h, "100:300:100kJ/kg", {100, 200, 300}, "kJ/kg"},
        {Quantity::h, "500,1000Btu/lbm", {500, 1000}, "Btu/lbm"},
        {Quantity::s, "6,7kJ/(kg K)", {6, 7}, "kJ/(kg K)"},
        {Quantity::p, "14.7:44.1:14.7psia", {14.7, 29.4, 44.1}, "psia"},
        {Quantity::p, "1e5:3e5:1e5Pa", {1e5, 2e5, 3e5}, "Pa"},
        {Quantity::p, "10:30:10", {10, 20, 30}, "bar"},
        {Quantity::T, "212,300degF", {212, 300}, "degF"},
        {Quantity::T, "32:212:90 °F", {32, 122, 212}, "degF"},
        {Quantity::x, "0:1:0.25", {0, 0.25, 0.5, 0.75, 1}, "1"},
    };
    for (const auto& c : cases) {
        const std::vector<GivenValue> read = ReadGivenRange(c.q, c.text, Units());
        std::vector<double> values;
        for (const GivenValue& g : read) {
            values.push_back(g.value);
            EXPECT_EQ(g.unit->name, c.unit) << c.text;
        }
        EXPECT_EQ(values, c.values) << c.text;
    }
    // A list's unit, as a single value's, is one of its quantity's.
    EXPECT_EQ(ReadGivenRange(Quantity::v, "0.1,0.2m3/kg", Units())[1].value,
              ReadGiven(Quantity::v, "0.2m3/kg", Units()).value);
}

TEST(Units, RangesRefusedWithTheProgramsMessages) {
    const struct {
        Quantity q;
        const char* text;
        ErrorKind kind;
        std::string message;
    } cases[] = {
        {Quantity::p, "1:2:0psia", ErrorKind::BadRange, messages::noRange("1:2:0psia")},
        {Quantity::p, "1psia:2psia:1psia", ErrorKind::BadRange,
         messages::noRange("1psia:2psia:1psia")}, // one unit, after the last
        {Quantity::h, "1:2", ErrorKind::BadRange, messages::noRange("1:2")},
        {Quantity::p, "0:1e9:1e-3psia", ErrorKind::BadRange,
         "FAIXA '0:1e9:1e-3' COM MAIS DE 100001 VALORES"},
        {Quantity::v, "0.1:0.3:0.1m3/kgx", ErrorKind::UnknownUnit,
         "UNIDADE DESCONHECIDA 'm3/kgx' PARA v (UNIDADES DE VOLUME ESPECIFICO: m3/kg, cm3/g, "
         "ft3/lbm)"},
        {Quantity::T, "1,2 psia", ErrorKind::UnknownUnit,
         "UNIDADE DESCONHECIDA 'psia' PARA T (UNIDADES DE TEMPERATURA: K, degC, degF, degR)"},
    };
    for (const auto& c : cases) {
        try {
            ReadGivenRange(c.q, c.text, Units());
            ADD_FAILURE() << c.text;
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), c.kind) << c.text;
            EXPECT_EQ(e.message(), c.message) << c.text;
            EXPECT_TRUE(isSystemMessage(e.message())) << e.message();
        }
    }
}

// --- States in other units -------------------------------------------------------------

GivenValue in(double value, const char* unit) {
    return {value, &named(unit)};
}

// The request refused with this code and message, one of the program's.
void expectRefused(InputPair pair, GivenValue a, GivenValue b, std::string_view code,
                   const std::string& message) {
    try {
        SolveStateInUnits(pair, a, b);
        ADD_FAILURE() << message;
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), message);
        EXPECT_EQ(errorCode(e.kind()), code) << message;
        EXPECT_TRUE(isSystemMessage(e.message())) << e.message();
    }
}

TEST(Units, OneAtmosphereAndOneHundredDegreesIsTheWindowsState) {
    const WaterState a = SolveStateInUnits(InputPair::pT, in(1, "atm"), in(100, "C"));
    const WaterState b = SolveStateInWindowUnits(InputPair::pT, 1.01325, 100);
    EXPECT_EQ(a.vector, b.vector);
    EXPECT_EQ(a.region, kRegionSuperheated); // TSat at 1 atm is 99.995 degC here
    EXPECT_NEAR(a.sat->T, 99.995, 1e-3);
}

TEST(Units, OutsideTheRangeInTheUnitsGiven) {
    const struct {
        InputPair pair;
        GivenValue a, b;
        const char* message;
    } cases[] = {
        {InputPair::pT, in(1, "bar"), in(100, "K"),
         "TEMPERATURA 100 K ABAIXO DA MINIMA ADMITIDA, 273.16 K (0.01 C)"},
        {InputPair::pT, in(20000, "psia"), in(212, "F"),
         "PRESSAO 20000 psia ACIMA DA MAXIMA ADMITIDA, 14504 psia (1000 BAR)"},
        {InputPair::pv, in(101, "MPa"), in(1, "m3/kg"),
         "PRESSAO 101 MPa ACIMA DA MAXIMA ADMITIDA, 100 MPa (1000 BAR)"},
        {InputPair::pT, in(0.5, "kPa"), in(300, "K"),
         "PRESSAO 0.5 kPa ABAIXO DA MINIMA ADMITIDA, 0.6109 kPa (0.006109 BAR)"},
        {InputPair::Tx, in(2400, "degF"), in(0.5, "1"),
         "TEMPERATURA 2400 degF ACIMA DA MAXIMA ADMITIDA, 2372 degF (1300 C)"},
    };
    for (const auto& c : cases)
        expectRefused(c.pair, c.a, c.b,
                      c.message[0] == 'P' ? "pressure_range" : "temperature_range", c.message);
    // The bounds themselves, given in another unit, are in the range.
    EXPECT_NO_THROW(SolveStateInUnits(InputPair::pT, in(0.6109, "kPa"), in(273.16, "K")));
    EXPECT_NO_THROW(SolveStateInUnits(InputPair::pT, in(19, "MPa"), in(1573.15, "K")));
    EXPECT_NO_THROW(SolveStateInUnits(InputPair::pT, in(100, "MPa"), in(1573.15, "K")));
    EXPECT_NO_THROW(SolveStateInUnits(InputPair::pT, in(14503.77, "psia"), in(32.018, "F")));
    // In the window's units, the program's messages of the tool's range.
    try {
        SolveStateInUnits(InputPair::pT, in(1001, "bar"), in(100, "degC"));
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), messages::kToolPressureRange);
    }
}

// Beyond the window's boxes a request is refused with what is wrong with
// it: a solve that fails, by its own test or by a floating-point error in
// the formulation, with the values asked; a value beyond every range with
// its quantity's range; what is no number as not finite.
TEST(Units, RefusalsSayWhatIsWrongWithTheRequest) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        InputPair pair;
        GivenValue a, b;
        const char* code;
        std::string message;
    } cases[] = {
        // p-s far above the vapour's entropy: an invalid operation inside
        // the solve, once.
        {InputPair::ps, in(100, "bar"), in(10, "kJ/(kg K)"), "no_solution",
         messages::noSolution("p = 100 bar, s = 10 kJ/(kg K)")},
        // The window's own solver limit, said in its diagnostic line.
        {InputPair::ps, in(190, "bar"), in(9.8, "kJ/(kg K)"), "no_solution",
         messages::noSolution("p = 190 bar, s = 9.8 kJ/(kg K)")},
        {InputPair::pT, in(inf, "bar"), in(100, "degC"), "pressure_range",
         std::string(messages::kToolPressureRange)},
        {InputPair::pT, in(1, "bar"), in(-inf, "degC"), "temperature_range",
         std::string(messages::kTemperatureRangeTriple)},
        {InputPair::px, in(10, "bar"), in(inf, "1"), "quality_range",
         std::string(messages::kQualityRange)},
        // Beyond the tool's range, and a quality where no saturated states are.
        {InputPair::pT, in(1001, "bar"), in(100, "degC"), "pressure_range",
         std::string(messages::kToolPressureRange)},
        {InputPair::px, in(300, "bar"), in(0.5, "1"), "saturation_pressure_range",
         std::string(messages::kSaturationPressureRange)},
        {InputPair::pT, in(inf, "psia"), in(212, "degF"), "pressure_range",
         "PRESSAO ACIMA DA MAXIMA ADMITIDA, 14504 psia (1000 BAR)"},
        {InputPair::ph, in(10, "bar"), in(std::nan(""), "kJ/kg"), "not_finite",
         std::string(messages::kNotFinite)},
        // Finite as given, beyond the double range once converted.
        {InputPair::ph, in(10, "psia"), in(1e308, "Btu/lbm"), "not_finite",
         std::string(messages::kNotFinite)},
    };
    for (const auto& c : cases)
        expectRefused(c.pair, c.a, c.b, c.code, c.message);
    // The window's own option keeps its own texts.
    try {
        SolveStateInWindowUnits(InputPair::ps, 100, 10);
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), messages::kInvalidOperation);
    }
}

// The same state asked in US units and in the window's: what the window's
// units give, converted, within what the conversion's rounding moves it.
TEST(Units, AStateInUSUnitsIsTheSameState) {
    std::mt19937_64 rng(1616);
    std::uniform_real_distribution<double> unit(0, 1);
    const Units us = *Units::System("us");
    int compared = 0;
    for (int i = 0; i < 300; ++i) {
        const double p = 0.006109 * std::pow(190 / 0.006109, unit(rng)); // bar
        const double t = 0.01 + 1299 * unit(rng);                        // degC
        WaterState window;
        try {
            window = SolveStateInWindowUnits(InputPair::pT, p, t);
        } catch (const Error&) {
            continue;
        }
        const double pUS = Units::fromWindow(Quantity::p, p, us.of(Quantity::p));
        const double tUS = Units::fromWindow(Quantity::T, t, us.of(Quantity::T));
        const WaterState inUS = SolveStateInUnits(InputPair::pT, {pUS, &us.of(Quantity::p)},
                                                  {tUS, &us.of(Quantity::T)});
        ++compared;
        for (Quantity q : {Quantity::v, Quantity::T, Quantity::p, Quantity::h, Quantity::s,
                           Quantity::cp, Quantity::w}) {
            const double a = *window.windowValue(q);
            const double b = Units::toWindow(q, us.fromCalculation(q, *inUS.value(q)), us.of(q));
            EXPECT_NEAR(b, a, 1e-12 * std::fabs(a) + 1e-12)
                << info(q).key << " at " << p << " bar " << t << " C";
        }
    }
    EXPECT_GT(compared, 250);
}

} // namespace
} // namespace aqualis
