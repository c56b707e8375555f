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

std::array<long double, 8> DisplayValues(const TStateVector& v) {
    using ld = long double;
    return {static_cast<ld>(v[kVolume]) / kCubicCmPerGramPerCubicMetrePerKg,
            v[kTemperature],
            static_cast<ld>(v[kPressure]) * kBarPerMPa,
            v[kEnergy],
            v[kEnthalpy],
            v[kEntropy],
            v[kExergy],
            v[kQuality]};
}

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

    // Written in order, each from its value in extended precision.
    const std::array<long double, 8> shown = DisplayValues(v);
    std::string* texts[] = {&out.texts.Ev, &out.texts.ET, &out.texts.Ep,  &out.texts.eu,
                            &out.texts.Eh, &out.texts.Es, &out.texts.Eex, &out.texts.ETit};
    for (int i = 0; i < 8; ++i)
        *texts[i] = text::formatE(shown[i], separator);
    return out;
}

} // namespace aqualis
