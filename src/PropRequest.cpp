#include "PropRequest.h"

#include "platform/numtext.h"
#include "tvp03.h"

namespace aqualis {

namespace {

constexpr double kPressureLimit = 19;      // MPa (190 bar)
constexpr double kTemperatureLimit = 1300; // degC
constexpr long double kBarPerMPa = 10;
constexpr long double kCubicCmPerGramPerCubicMetrePerKg = 1000;

double readBox(const std::string& text, char separator) {
    return text::storeDouble(text::readNumber(text, separator));
}

} // namespace

RequestResult RunPropertyRequest(const RequestTexts& in, char separator) {
    RequestResult out;
    const std::int32_t option = text::readInteger(in.Opcao);

    TStateVector& v = out.state; // zero-filled
    v[kPressure] = text::storeDouble(text::readNumber(in.Ep, separator) / kBarPerMPa);
    if (v[kPressure] > kPressureLimit) v[kPressure] = kPressureLimit;
    v[kTemperature] = readBox(in.ET, separator);
    if (v[kTemperature] > kTemperatureLimit) v[kTemperature] = kTemperatureLimit;
    v[kEnthalpy] = readBox(in.Eh, separator);
    v[kEntropy] = readBox(in.Es, separator);
    v[kQuality] = readBox(in.ETit, separator);

    DetermineState(option, out.region, v);

    using text::formatE;
    using ld = long double;
    ResultTexts& t = out.texts;
    t.Ev = formatE(static_cast<ld>(v[kVolume]) / kCubicCmPerGramPerCubicMetrePerKg, separator);
    t.ET = formatE(v[kTemperature], separator);
    t.Ep = formatE(static_cast<ld>(v[kPressure]) * kBarPerMPa, separator);
    t.eu = formatE(v[kEnergy], separator);
    t.Eh = formatE(v[kEnthalpy], separator);
    t.Es = formatE(v[kEntropy], separator);
    t.Eex = formatE(v[kExergy], separator);
    t.ETit = formatE(v[kQuality], separator);
    return out;
}

} // namespace aqualis
